#pragma once

#include "platform/display/Geometry.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace pupitre::display {
class Stage;
}

namespace pupitre {

// Paints a stage into any target: the 1280 by 750 stage scaled to fit and centred, with bars
// of the letterbox colour where the target has another aspect ratio.
class QtRenderer {
public:
    // Where the stage lands in a target of this size.
    static QRectF viewport(QSizeF target);
    // A point of the target (window, image) in stage points; outside the viewport it lies
    // outside the stage.
    static display::Point toStage(QPointF point, QSizeF target);

    const QColor& background() const { return background_; }
    void setBackground(QColor color) { background_ = color; }
    const QColor& letterbox() const { return letterbox_; }
    void setLetterbox(QColor color) { letterbox_ = color; }

    void paint(QPainter& painter, const display::Stage& stage, QSizeF target) const;
    QImage render(const display::Stage& stage, QSize size = {1280, 750}) const;
    // Writes a PNG, creating the file's folder; false when it cannot be written.
    bool saveSnapshot(const display::Stage& stage, const QString& file, QSize size = {1280, 750}) const;

private:
    QColor background_{0x10, 0x12, 0x16};
    QColor letterbox_{Qt::black};
};

} // namespace pupitre
