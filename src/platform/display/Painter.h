#pragma once

#include "platform/Pictures.h"
#include "platform/display/Geometry.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace pupitre::display {

// What a renderer offers the tree: a transform and clip stack and three primitives.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void multiplyOpacity(double alpha) = 0;
    // Limits what is painted from now until the matching restore() to a rectangle (local coordinates).
    virtual void clipRect(const Rect& rect) {}

    virtual void drawPicture(const Picture& picture, const Rect& target) = 0;
    virtual void fillRect(const Rect& rect, Color color, double radius) = 0;
    virtual void strokeRect(const Rect& rect, Color color, double lineWidth, double radius) = 0;
    // richText: simple formatted text (b, i, u, br, font colour and size).
    virtual void drawText(const Rect& box, const std::string& text, const TextFormat& format, bool multiline,
                          bool richText) = 0;
    // Width of one line of plain text in the current units; 0 where the painter cannot tell.
    virtual double textWidth(const std::string& text, const TextFormat& format) const { return 0; }
};

} // namespace pupitre::display
