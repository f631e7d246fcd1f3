#pragma once

#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace pupitre {

// Everything a text field of the panel is made of, in place of building the format and setting
// size, place and flags one call at a time:
//
//   addTextField(*this, {.name = "TxtChargementEnCours",
//                        .format = {.size = 26, .color = 0xFFFFFF, .align = display::Align::Center},
//                        .y = 320, .width = specificDevice::iWidthDevice, .height = 40});
//
// Size and place default to a new field's own; a passive field lets presses through to what
// lies under it (captions over buttons, notices over a screen); a shrinking one draws a single
// line too wide for it in a smaller size (captions of fixed-size buttons).
struct TextFieldOptions {
    std::string name;
    std::string text = {};
    display::TextFormat format = {};
    double x = 0, y = 0;
    double width = 100, height = 20;
    bool multiline = false;
    bool passive = false;
    bool shrinkToFit = false;
};

std::unique_ptr<display::TextField> makeTextField(TextFieldOptions options);
// Adds the field as the last child of parent.
display::TextField* addTextField(display::Element& parent, TextFieldOptions options);

} // namespace pupitre
