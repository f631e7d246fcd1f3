#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/TextField.h"

namespace pupitre::display {

// A caption: a text field the user cannot edit, in the controls' text style.
class Label : public TextField {
public:
    explicit Label(std::string name = {}, std::string text = {}, const ControlStyle& style = {});
    const char* kind() const override { return "label"; }
};

} // namespace pupitre::display
