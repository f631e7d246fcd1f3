#pragma once

#include "platform/display/TextInput.h"

namespace pupitre::display {

// An editable text of several lines: line breaks typed are kept, long lines wrap.
class MultilineText : public TextInput {
public:
    explicit MultilineText(std::string name = {}, std::string text = {}, const ControlStyle& style = {});
    const char* kind() const override { return "multilineText"; }
};

} // namespace pupitre::display
