#pragma once

#include "SkinStyle.h"

#include <QPainter>
#include <QRectF>
#include <QString>

// Draws one named icon (power, volume-up, arrow-left, play, digit-3…) centred in a box, in
// strokes that stay legible from across the room.
class IconPainter {
public:
    explicit IconPainter(const SkinStyle& style) : style_(style) {}
    // False when the name is unknown (nothing is drawn).
    bool draw(QPainter& painter, const QString& name, const QRectF& box) const;

private:
    const SkinStyle& style_;
};
