#pragma once

#include "platform/Pictures.h"
#include "platform/display/Element.h"

#include <memory>

namespace pupitre::display {

// Shows one decoded picture at its natural size, top-left at the element's origin.
class PictureElement : public Element {
public:
    using Element::Element;
    const char* kind() const override { return "picture"; }

    void setPicture(std::shared_ptr<const Picture> picture);
    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    // Where the picture came from, for the tree dump.
    void setSource(std::string source) { source_ = std::move(source); }
    const std::string& source() const { return source_; }

    std::optional<Rect> contentRect() const override;
    void paintContent(Painter& painter) const override;

private:
    std::shared_ptr<const Picture> picture_;
    std::string source_;
};

} // namespace pupitre::display
