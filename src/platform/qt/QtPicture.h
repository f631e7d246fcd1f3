#pragma once

#include "platform/Pictures.h"

#include <QImage>

namespace pupitre {

// A picture decoded by Qt; what the renderer draws.
class QtPicture : public Picture {
public:
    explicit QtPicture(QImage image) : image_(std::move(image)) {}
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

} // namespace pupitre
