#pragma once

#include "platform/Fonts.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace pupitre {

// A one-line text cut to a width: whole when it fits, otherwise as many leading characters as
// fit before an ellipsis.
std::string fittedText(const Fonts& fonts, const std::string& text, const display::TextFormat& format, double width);

} // namespace pupitre
