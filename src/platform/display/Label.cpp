/*
 * Sets up a text field as a read-only caption in the style's text format.
 */
#include "platform/display/Label.h"

namespace pupitre::display {

Label::Label(std::string name, std::string text, const ControlStyle& style)
    : TextField(std::move(name), std::move(text)) {
    setEditable(false);
    setFormat(style.textFormat(style.text));
}

} // namespace pupitre::display
