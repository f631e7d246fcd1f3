/*
 * Declares an element that paints one rectangle, with a fill and a stroke that are each optional;
 * with neither it paints nothing but still has its content rectangle.
 */
#pragma once

#include "platform/display/Element.h"

namespace pupitre::display {

// A filled and/or outlined rectangle: backdrops, bands, frames.
class RectElement : public Element {
public:
    RectElement(std::string name, Rect rect, std::optional<Color> fill, std::optional<Color> stroke = std::nullopt,
                double lineWidth = 1, double radius = 0);
    const char* kind() const override { return "rect"; }

    void setRect(Rect rect);
    const Rect& rect() const { return rect_; }
    void setFill(std::optional<Color> fill);
    const std::optional<Color>& fill() const { return fill_; }
    void setStroke(std::optional<Color> stroke, double lineWidth);
    const std::optional<Color>& stroke() const { return stroke_; }

    // The stroke's width is not added, so a wide outline does not enlarge the reported area.
    std::optional<Rect> contentRect() const override { return rect_; }
    void paintContent(Painter& painter) const override;

private:
    // In the element's own coordinates; its x and y come on top of the element's position.
    Rect rect_;
    std::optional<Color> fill_;
    std::optional<Color> stroke_;
    double lineWidth_;
    double radius_;
};

} // namespace pupitre::display
