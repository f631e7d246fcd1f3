#pragma once

#include "platform/Pictures.h"
#include "platform/display/Geometry.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace pupitre::display {

// What a renderer offers the tree: a transform stack and three primitives.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void multiplyOpacity(double alpha) = 0;

    virtual void drawPicture(const Picture& picture, const Rect& target) = 0;
    virtual void fillRect(const Rect& rect, Color color, double radius) = 0;
    virtual void strokeRect(const Rect& rect, Color color, double lineWidth, double radius) = 0;
    // richText: simple formatted text (b, i, u, br, font colour and size).
    virtual void drawText(const Rect& box, const std::string& text, const TextFormat& format, bool multiline,
                          bool richText) = 0;
};

} // namespace pupitre::display
