/*
 * Makes a text input multi-line, doubles its width and sets its height to 150.
 */
#include "platform/display/MultilineText.h"

namespace pupitre::display {

MultilineText::MultilineText(std::string name, std::string text, const ControlStyle& style)
    : TextInput(std::move(name), std::move(text), style) {
    setMultiline(true);
    setSize(fieldWidth() * 2, 150);
}

} // namespace pupitre::display
