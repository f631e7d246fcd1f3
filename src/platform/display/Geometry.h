/*
 * Plain value types for positions, areas and colours, used when placing elements, testing hits and
 * painting.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace pupitre::display {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not: with x 0
    // and width 10, a point at x 10 is outside.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    bool empty() const { return width <= 0 || height <= 0; }
    // Whether the two share some area (rectangles that only touch do not).
    bool intersects(const Rect& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
    // An empty side adds nothing, wherever it lies. {0, 0, 10, 10} with {20, 5, 10, 10} gives {0,
    // 0, 30, 15}.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
};

// 0xRRGGBB with an opacity.
struct Color {
    std::uint32_t rgb = 0;
    double alpha = 1;
};

} // namespace pupitre::display
