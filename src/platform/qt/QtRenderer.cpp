/*
 * Fits the fixed-size stage into a target and paints it there. paint and toStage both start from
 * viewport, so pointer positions and drawn pixels agree. render paints into a new image, which
 * saveSnapshot writes to disk.
 */
#include "platform/qt/QtRenderer.h"

#include "platform/display/Stage.h"
#include "platform/qt/QtPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace pupitre {

using display::Stage;

QRectF QtRenderer::viewport(QSizeF target) {
    if (target.width() <= 0 || target.height() <= 0) return {};
    // The smaller ratio makes both sides fit: a 1280 by 900 target gives scale 1, and the 750 high
    // stage starts at y 75.
    const double scale = std::min(target.width() / Stage::Width, target.height() / Stage::Height);
    const double w = Stage::Width * scale, h = Stage::Height * scale;
    return {(target.width() - w) / 2, (target.height() - h) / 2, w, h};
}

display::Point QtRenderer::toStage(QPointF point, QSizeF target) {
    const QRectF v = viewport(target);
    // An empty viewport would mean dividing by zero; this point lies outside the stage.
    if (v.isEmpty()) return {-1, -1};
    return {(point.x() - v.x()) * Stage::Width / v.width(), (point.y() - v.y()) * Stage::Height / v.height()};
}

void QtRenderer::paint(QPainter& painter, const display::Stage& stage, QSizeF target) const {
    const QRectF v = viewport(target);
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), target), letterbox_);
    if (!v.isEmpty()) {
        painter.fillRect(v, background_);
        // Set before the transform, so the clip is in target coordinates and keeps stage content
        // off the bars.
        painter.setClipRect(v);
        painter.translate(v.topLeft());
        painter.scale(v.width() / Stage::Width, v.height() / Stage::Height);
        QtPainter tree(painter);
        stage.paint(tree);
    }
    painter.restore();
}

QImage QtRenderer::render(const display::Stage& stage, QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    QPainter painter(&image);
    paint(painter, stage, QSizeF(size));
    painter.end();
    return image;
}

bool QtRenderer::saveSnapshot(const display::Stage& stage, const QString& file, QSize size) const {
    const QImage image = render(stage, size);
    if (image.isNull()) return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    return image.save(file, "PNG");
}

} // namespace pupitre
