/*
 * Draws a shared picture unscaled from the element's origin; without a picture there is no content
 * rectangle and nothing is painted.
 */
#include "platform/display/PictureElement.h"

#include "platform/display/Painter.h"

namespace pupitre::display {

void PictureElement::setPicture(std::shared_ptr<const Picture> picture) {
    picture_ = std::move(picture);
    markDirty();
}

std::optional<Rect> PictureElement::contentRect() const {
    if (!picture_) return std::nullopt;
    return Rect{0, 0, double(picture_->width()), double(picture_->height())};
}

void PictureElement::paintContent(Painter& painter) const {
    if (picture_) painter.drawPicture(*picture_, *contentRect());
}

} // namespace pupitre::display
