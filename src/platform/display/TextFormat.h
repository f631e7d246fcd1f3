#pragma once

#include <cstdint>
#include <string>

namespace pupitre::display {

enum class Align { Left, Center, Right };

struct TextFormat {
    std::string font = "Arial";
    double size = 14;
    std::uint32_t color = 0x000000;
    Align align = Align::Left;
    double letterSpacing = 0;
    bool bold = false;
};

} // namespace pupitre::display
