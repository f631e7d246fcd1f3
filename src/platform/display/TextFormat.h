#pragma once

#include <cstdint>
#include <string>

namespace pupitre::display {

enum class Align { Left, Center, Right };
// Where the lines sit in a box taller than they are.
enum class VAlign { Top, Middle };

struct TextFormat {
    std::string font = "Arial";
    double size = 14;
    std::uint32_t color = 0x000000;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    double letterSpacing = 0;
    bool bold = false;
};

} // namespace pupitre::display
