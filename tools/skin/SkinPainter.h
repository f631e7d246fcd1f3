#pragma once

#include "IconPainter.h"
#include "SkinStyle.h"

#include <QImage>
#include <QString>

// Draws the pictures of a skin, each chosen by its element name: backgrounds ("mcFond…"),
// buttons ("mcBtn…") with their caption zones left clear for the panel, page dots, the logo,
// and round action buttons with an icon.
class SkinPainter {
public:
    explicit SkinPainter(SkinStyle style) : style_(style), icons_(style_) {}

    // `icon` is used by action buttons (and drawn on the right of activity pictures).
    QImage paint(const QString& name, int width, int height, const QString& icon = {}, bool advanced = false) const;
    QImage paintActivity(int width, int height, const QString& icon) const;

private:
    void background(QPainter& p, const QString& name, QRectF box) const;
    void button(QPainter& p, QRectF box, double radius, bool raised = true) const;
    void actionButton(QPainter& p, QRectF box, const QString& icon, bool advanced) const;
    void pageDot(QPainter& p, QRectF box, bool selected) const;
    void logo(QPainter& p, QRectF box) const;
    void extraFor(QPainter& p, const QString& name, QRectF box) const;

    SkinStyle style_;
    IconPainter icons_;
};
