/*
 * Stores a rectangle's geometry and colours and paints them; each setter marks the element dirty
 * so that the change gets drawn.
 */
#include "platform/display/RectElement.h"

#include "platform/display/Painter.h"

namespace pupitre::display {

RectElement::RectElement(std::string name, Rect rect, std::optional<Color> fill, std::optional<Color> stroke,
                         double lineWidth, double radius)
    : Element(std::move(name)), rect_(rect), fill_(fill), stroke_(stroke), lineWidth_(lineWidth), radius_(radius) {}

void RectElement::setRect(Rect rect) {
    rect_ = rect;
    markDirty();
}

void RectElement::setFill(std::optional<Color> fill) {
    fill_ = fill;
    markDirty();
}

// The width is stored even when the stroke is cleared.
void RectElement::setStroke(std::optional<Color> stroke, double lineWidth) {
    stroke_ = stroke;
    lineWidth_ = lineWidth;
    markDirty();
}

void RectElement::paintContent(Painter& painter) const {
    // The fill goes first, so the outline stays visible on top of it.
    if (fill_) painter.fillRect(rect_, *fill_, radius_);
    if (stroke_) painter.strokeRect(rect_, *stroke_, lineWidth_, radius_);
}

} // namespace pupitre::display
