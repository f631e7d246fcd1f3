#pragma once

#include "platform/display/Geometry.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace pupitre::display {

// Colours and type of the ready-made controls. The defaults suit a dark wall panel: light text
// on dark surfaces, one blue accent for what is selected, focused or filled, and entry fields
// light like paper so that the dark text the screens ask for in them reads well.
struct ControlStyle {
    std::string font = "Arial";
    double textSize = 18;
    std::uint32_t text = 0xF0F2F5;
    std::uint32_t selectedText = 0xFFFFFF;
    Color surface{0x20252B};
    Color surfaceBorder{0x4A525C};
    Color accent{0x2D7FD3};
    Color track{0x3A414A};
    Color fieldBackground{0xFFFFFF};
    Color fieldBorder{0x8A949E};
    std::uint32_t fieldText = 0x111111;
    double radius = 4;

    TextFormat textFormat(std::uint32_t colour) const {
        TextFormat f;
        f.font = font;
        f.size = textSize;
        f.color = colour;
        return f;
    }
};

// Text is painted from the top of its box below a 2-point gutter; one line of it is about
// 1.15 em high in the fonts used here. This box centres one line of `size` in `area`.
inline Rect centredLineBox(const Rect& area, double size) {
    constexpr double gutter = 2;
    const double lineHeight = size * 1.15 + 2 * gutter;
    return {area.x, area.y + (area.height - lineHeight) / 2, area.width, lineHeight};
}

} // namespace pupitre::display
