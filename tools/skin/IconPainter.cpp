/*
 * Draws named icons as strokes and fills, from a table that maps each name to a small drawing
 * function. IconPainter::draw moves the origin to the box's centre, scales 24 units to its shorter
 * side and runs the entry between save and restore, so an entry may change pen, brush, font and
 * transform freely. Entries build on shared helpers that leave their pen and brush set, which
 * makes the order of calls matter. Colours come from SkinStyle, apart from a few fixed ones for
 * lamps. As y grows downwards, negative y is the upper half.
 */
#include "IconPainter.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Icons are drawn in a 24 × 24 design box centred on the origin.
using Draw = std::function<void(QPainter&, const SkinStyle&)>;

// Switches to outlines: clearing the brush keeps closed shapes hollow after an earlier fill. The
// width is in design units and scales with the icon, so 2.2 becomes 4.4 pixels in a 48-pixel box.
void pen(QPainter& p, const QColor& colour, double width = 2.2) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// Switches to solid shapes without an edge. Lines drawn after this stay invisible until a pen is
// set again.
void fill(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
}

void polyline(QPainter& p, std::initializer_list<QPointF> points) { p.drawPolyline(QPolygonF(QList<QPointF>(points))); }

void triangle(QPainter& p, QPointF a, QPointF b, QPointF c) { p.drawPolygon(QPolygonF({a, b, c})); }

// Centres the text on the current origin, so callers translate first to place it elsewhere. The
// colour is that of the current pen, which must therefore be set beforehand; after fill there is
// none. The pixel size counts design units and loses any fraction.
void text(QPainter& p, const QString& value, double size, bool bold = true) {
    QFont font("Liberation Sans");
    font.setPixelSize(int(size));
    font.setBold(bold);
    p.setFont(font);
    p.drawText(QRectF(-12, -12, 24, 24), Qt::AlignCenter, value);
}

// Stays left of x = -1, leaving the right half for the plus, minus or cross. It ends with no pen,
// so callers set one before drawing those.
void speaker(QPainter& p, const SkinStyle& s) {
    fill(p, s.ink);
    p.drawPolygon(QPolygonF({{-10, -3.5}, {-6, -3.5}, {-1, -8}, {-1, 8}, {-6, 3.5}, {-10, 3.5}}));
}

void power(QPainter& p, const QColor& colour) {
    pen(p, colour, 2.4);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 120° a sweep of 300° ends at 420°, that is 60°, so the gap lies between 60° and 120°, where
    // the upright bar passes.
    p.drawArc(QRectF(-8, -7, 16, 16), 120 * 16, 300 * 16); // open at the top
    p.drawLine(QPointF(0, -10), QPointF(0, -1));
}

void bulb(QPainter& p, const QColor& colour, bool lit) {
    pen(p, colour);
    // Has to follow pen, which clears the brush. The alpha of 70 out of 255 gives a faint glow
    // inside the outline.
    if (lit) p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 70));
    p.drawEllipse(QRectF(-6, -10, 12, 12));
    p.drawLine(QPointF(-3, 5), QPointF(3, 5));
    p.drawLine(QPointF(-2.5, 8), QPointF(2.5, 8));
    if (lit) {
        pen(p, colour, 1.6);
        for (int i = 0; i < 5; ++i) {
            // Five rays, 36° apart from 198° to 342°, fan out over the top of the bulb around its
            // centre (0, -4). The middle one, i = 2, has a = 1.5π and runs from (0, -12) to (0,
            // -13.8).
            double a = M_PI * (1.1 + 0.2 * i);
            p.drawLine(QPointF(8 * std::cos(a), -4 + 8 * std::sin(a)), QPointF(9.8 * std::cos(a), -4 + 9.8 * std::sin(a)));
        }
    }
}

// The frame ends at x = 4, which leaves a strip on the right for the arrow or stop mark of the
// shutter icons.
void slats(QPainter& p, const SkinStyle& s) {
    pen(p, s.ink, 1.8);
    p.drawRect(QRectF(-10, -10, 14, 20));
    for (double y = -6; y <= 6; y += 4) p.drawLine(QPointF(-8, y), QPointF(2, y));
}

// Drawn pointing up, then turned clockwise: 90 points right, 180 down, -90 left. The save and
// restore keep the turn from reaching what the caller draws next. It uses the caller's pen.
void chevron(QPainter& p, double angleDegrees) {
    p.save();
    p.rotate(angleDegrees);
    polyline(p, {{-6, 3.5}, {0, -3.5}, {6, 3.5}});
    p.restore();
}

const std::map<QString, Draw>& icons() {
    // Built on the first call and kept for the life of the program, so later calls only look names
    // up and the returned reference stays valid.
    static const std::map<QString, Draw> table = {
        {"power", [](QPainter& p, const SkinStyle& s) { power(p, s.danger); }},
        {"power-on", [](QPainter& p, const SkinStyle& s) { power(p, s.go); }},
        {"power-off", [](QPainter& p, const SkinStyle& s) { power(p, s.danger); }},
        {"volume-up", [](QPainter& p, const SkinStyle& s) {
             speaker(p, s);
             pen(p, s.ink);
             p.drawLine(QPointF(3, 0), QPointF(11, 0));
             p.drawLine(QPointF(7, -4), QPointF(7, 4));
         }},
        {"volume-down", [](QPainter& p, const SkinStyle& s) {
             speaker(p, s);
             pen(p, s.ink);
             p.drawLine(QPointF(3, 0), QPointF(11, 0));
         }},
        {"mute", [](QPainter& p, const SkinStyle& s) {
             speaker(p, s);
             pen(p, s.danger);
             p.drawLine(QPointF(3, -4), QPointF(10, 4));
             p.drawLine(QPointF(3, 4), QPointF(10, -4));
         }},
        {"channel-up", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2.6);
             // Translations add up: -5 places the chevron, +5 undoes that, and the last +5 puts
             // the label below the middle.
             p.translate(0, -5);
             chevron(p, 0);
             p.translate(0, 5);
             p.setPen(s.dimInk);
             p.translate(0, 5);
             text(p, "CH", 9);
         }},
        {"channel-down", [](QPainter& p, const SkinStyle& s) {
             p.setPen(s.dimInk);
             p.translate(0, -5);
             text(p, "CH", 9);
             pen(p, s.ink, 2.6);
             // From -5 this leads to +5, mirroring channel-up with the label on top.
             p.translate(0, 10);
             chevron(p, 180);
         }},
        {"arrow-up", [](QPainter& p, const SkinStyle& s) { pen(p, s.ink, 3); chevron(p, 0); }},
        {"arrow-down", [](QPainter& p, const SkinStyle& s) { pen(p, s.ink, 3); chevron(p, 180); }},
        {"arrow-left", [](QPainter& p, const SkinStyle& s) { pen(p, s.ink, 3); chevron(p, -90); }},
        {"arrow-right", [](QPainter& p, const SkinStyle& s) { pen(p, s.ink, 3); chevron(p, 90); }},
        {"ok", [](QPainter& p, const SkinStyle& s) { p.setPen(s.accent); text(p, "OK", 11); }},
        {"menu", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2.4);
             for (double y : {-6.0, 0.0, 6.0}) p.drawLine(QPointF(-8, y), QPointF(8, y));
         }},
        {"back", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2.4);
             QPainterPath path;
             path.moveTo(-6, -4);
             path.lineTo(4, -4);
             // The curve bulges to (8.5, 2) at its midpoint, making the round turn of the return
             // arrow; its head is added below at the path's starting end.
             path.cubicTo(10, -4, 10, 8, 4, 8);
             path.lineTo(-3, 8);
             p.drawPath(path);
             polyline(p, {{-2, -8.5}, {-6.5, -4}, {-2, 0.5}});
         }},
        {"info", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink);
             p.drawEllipse(QRectF(-9, -9, 18, 18));
             p.drawLine(QPointF(0, -1), QPointF(0, 5));
             // The dot needs a brush, while the ring and stem above needed an outline pen.
             fill(p, s.ink);
             p.drawEllipse(QPointF(0, -4.5), 1.4, 1.4);
         }},
        {"guide", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 1.8);
             // Rows 4 high at a step of 6.5 leave equal gaps of 2.5.
             for (double y : {-8.0, -1.5, 5.0}) {
                 p.drawRect(QRectF(-9, y, 5, 4));
                 p.drawRect(QRectF(-2, y, 11, 4));
             }
         }},
        {"source", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink);
             p.drawRoundedRect(QRectF(-10, -7, 15, 14), 2, 2);
             p.drawLine(QPointF(0, 0), QPointF(11, 0));
             // The head's tip is the end of the line above, so the two must be moved together.
             polyline(p, {{7, -4}, {11, 0}, {7, 4}});
         }},
        {"play", [](QPainter& p, const SkinStyle& s) { fill(p, s.ink); triangle(p, {-5, -8}, {-5, 8}, {8, 0}); }},
        {"pause", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             p.drawRoundedRect(QRectF(-7, -8, 5, 16), 1, 1);
             p.drawRoundedRect(QRectF(2, -8, 5, 16), 1, 1);
         }},
        {"play-pause", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             triangle(p, {-10, -7}, {-10, 7}, {0, 0});
             p.drawRect(QRectF(3, -7, 3, 14));
             p.drawRect(QRectF(8, -7, 3, 14));
         }},
        {"stop", [](QPainter& p, const SkinStyle& s) { fill(p, s.ink); p.drawRoundedRect(QRectF(-7, -7, 14, 14), 2, 2); }},
        {"forward", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             triangle(p, {-10, -7}, {-10, 7}, {0, 0});
             // Starts at x = 0, where the first triangle's tip ends.
             triangle(p, {0, -7}, {0, 7}, {10, 0});
         }},
        {"rewind", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             triangle(p, {10, -7}, {10, 7}, {0, 0});
             triangle(p, {0, -7}, {0, 7}, {-10, 0});
         }},
        {"next", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             triangle(p, {-8, -7}, {-8, 7}, {4, 0});
             p.drawRect(QRectF(5, -7, 3, 14));
         }},
        {"previous", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             triangle(p, {8, -7}, {8, 7}, {-4, 0});
             p.drawRect(QRectF(-8, -7, 3, 14));
         }},
        {"eject", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             triangle(p, {-8, 2}, {8, 2}, {0, -8});
             p.drawRect(QRectF(-8, 5, 16, 3));
         }},
        {"light-on", [](QPainter& p, const SkinStyle& s) { bulb(p, QColor(0xF5, 0xC8, 0x42), true); }},
        {"light-off", [](QPainter& p, const SkinStyle& s) { bulb(p, s.dimInk, false); }},
        {"light-up", [](QPainter& p, const SkinStyle& s) {
             // Moves the whole icon left to make room for the sign: its bar from 7 to 13 lands on
             // 4 to 10, inside the design box.
             p.translate(-3, 0);
             bulb(p, QColor(0xF5, 0xC8, 0x42), false);
             pen(p, s.ink);
             p.drawLine(QPointF(7, -3), QPointF(13, -3));
             p.drawLine(QPointF(10, -6), QPointF(10, 0));
         }},
        {"light-down", [](QPainter& p, const SkinStyle& s) {
             p.translate(-3, 0);
             bulb(p, QColor(0xC9, 0xA2, 0x3A), false);
             pen(p, s.ink);
             p.drawLine(QPointF(7, -3), QPointF(13, -3));
         }},
        {"shutter-up", [](QPainter& p, const SkinStyle& s) {
             slats(p, s);
             pen(p, s.accent, 2.4);
             // Stands at x = 9, in the strip slats leaves free, and ends at the tip of the
             // arrowhead.
             p.drawLine(QPointF(9, 8), QPointF(9, -8));
             polyline(p, {{6, -5}, {9, -8}, {12, -5}});
         }},
        {"shutter-down", [](QPainter& p, const SkinStyle& s) {
             slats(p, s);
             pen(p, s.accent, 2.4);
             p.drawLine(QPointF(9, -8), QPointF(9, 8));
             polyline(p, {{6, 5}, {9, 8}, {12, 5}});
         }},
        {"shutter-stop", [](QPainter& p, const SkinStyle& s) {
             slats(p, s);
             fill(p, s.accent);
             p.drawRect(QRectF(6.5, -2.5, 5, 5));
         }},
        {"scene", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.accent);
             QPainterPath star;
             for (int i = 0; i < 10; ++i) {
                 // Even points lie on the outer radius 10, odd ones on the inner radius 4, each
                 // 36° after the last. The start at -90° puts a tip on top: i = 0 gives (0, -10)
                 // and i = 1 about (2.35, -3.24).
                 double r = i % 2 ? 4 : 10;
                 double a = -M_PI / 2 + i * M_PI / 5;
                 QPointF point(r * std::cos(a), r * std::sin(a));
                 // The first point only places the path's start; the other nine draw edges to it.
                 i ? star.lineTo(point) : star.moveTo(point);
             }
             star.closeSubpath();
             p.drawPath(star);
         }},
        {"film", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 1.8);
             p.drawRoundedRect(QRectF(-10, -8, 20, 16), 2, 2);
             fill(p, s.ink);
             for (double x = -8; x <= 6; x += 4.7) {
                 p.drawRect(QRectF(x, -6.5, 2, 2));
                 p.drawRect(QRectF(x, 4.5, 2, 2));
             }
             fill(p, s.accent);
             triangle(p, {-3, -3}, {-3, 3}, {3.5, 0});
         }},
        {"music", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2.2);
             p.drawLine(QPointF(-3, 6), QPointF(-3, -9));
             p.drawLine(QPointF(7, 3), QPointF(7, -11));
             p.drawLine(QPointF(-3, -9), QPointF(7, -11));
             fill(p, s.ink);
             // Each head is centred 3 left of its stem with a half-width of 3.4, so it overlaps
             // the stem and no gap shows.
             p.drawEllipse(QPointF(-6, 6), 3.4, 2.8);
             p.drawEllipse(QPointF(4, 3), 3.4, 2.8);
         }},
        {"sequence", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.accent);
             triangle(p, {-10, -7}, {-10, 7}, {-2, 0});
             pen(p, s.ink, 2.2);
             for (double y : {-6.0, 0.0, 6.0}) p.drawLine(QPointF(1, y), QPointF(10, y));
         }},
        {"page-1", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 1.8);
             p.drawRoundedRect(QRectF(-7, -10, 14, 20), 2, 2);
             // Recolours for the digit alone, as text draws with the current pen; the page outline
             // is already painted.
             p.setPen(s.accent);
             text(p, "1", 11);
         }},
        {"page-2", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 1.8);
             p.drawRoundedRect(QRectF(-7, -10, 14, 20), 2, 2);
             p.setPen(s.accent);
             text(p, "2", 11);
         }},
        {"activities", [](QPainter& p, const SkinStyle& s) {
             fill(p, s.ink);
             // Squares 8 wide at -9 and 1 span -9 to -1 and 1 to 9, a centred grid with a gap of
             // 2.
             for (double x : {-9.0, 1.0})
                 for (double y : {-9.0, 1.0}) p.drawRoundedRect(QRectF(x, y, 8, 8), 2, 2);
         }},
        {"app", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink);
             p.drawRoundedRect(QRectF(-9, -9, 18, 18), 4, 4);
             pen(p, s.accent, 2.2);
             p.drawLine(QPointF(-3, 3), QPointF(4, -4));
             polyline(p, {{-1, -4}, {4, -4}, {4, 1}});
         }},
        {"web", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 1.8);
             p.drawEllipse(QRectF(-10, -10, 20, 20));
             p.drawEllipse(QRectF(-4.5, -10, 9, 20));
             p.drawLine(QPointF(-10, 0), QPointF(10, 0));
         }},
        {"wake", [](QPainter& p, const SkinStyle& s) {
             power(p, s.go);
             // Set after power, which leaves its own pen behind. The arc below shares the centre
             // (0, 1) of power's ring and spans 30° to 150° above it.
             pen(p, s.accent, 1.6);
             p.drawArc(QRectF(-12, -11, 24, 24), 30 * 16, 120 * 16);
         }},
        {"replay", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2.2);
             // Runs from 100° round to 40°, leaving a gap at the upper right. The triangle below
             // covers the starting end, near (-1.4, -7.9), and points into that gap.
             p.drawArc(QRectF(-8, -8, 16, 16), 100 * 16, 300 * 16);
             fill(p, s.ink);
             triangle(p, {-4, -12}, {-4, -4}, {2, -8});
         }},
        {"tv", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2);
             p.drawRoundedRect(QRectF(-11, -8, 22, 14), 2, 2);
             p.drawLine(QPointF(-4, 10), QPointF(4, 10));
             p.drawLine(QPointF(0, 6), QPointF(0, 10));
         }},
        {"plus", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 3);
             p.drawLine(QPointF(-7, 0), QPointF(7, 0));
             p.drawLine(QPointF(0, -7), QPointF(0, 7));
         }},
        {"minus", [](QPainter& p, const SkinStyle& s) { pen(p, s.ink, 3); p.drawLine(QPointF(-7, 0), QPointF(7, 0)); }},
        {"home", [](QPainter& p, const SkinStyle& s) {
             pen(p, s.ink, 2);
             polyline(p, {{-10, -1}, {0, -9}, {10, -1}});
             // Left open at the top, where the walls end just under the roof line: at x = -7 the
             // roof is at y = -3.4 and the wall starts at -3.
             polyline(p, {{-7, -3}, {-7, 9}, {7, 9}, {7, -3}});
             p.drawRect(QRectF(-2, 3, 4, 6));
         }},
        {"empty", [](QPainter& p, const SkinStyle& s) {
             // Made by hand because pen only gives solid lines; the brush must then be cleared
             // here as well. The later call to pen brings solid strokes back for the plus.
             QPen dashed(s.dimInk, 1.6, Qt::DashLine, Qt::RoundCap);
             p.setPen(dashed);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(-10, -10, 20, 20));
             pen(p, s.dimInk, 1.6);
             p.drawLine(QPointF(-4, 0), QPointF(4, 0));
             p.drawLine(QPointF(0, -4), QPointF(0, 4));
         }},
    };
    return table;
}

} // namespace

bool IconPainter::draw(QPainter& painter, const QString& name, const QRectF& box) const {
    painter.save();
    painter.translate(box.center());
    // The shorter side decides, so the icon keeps its proportions: a 48 × 96 box gives a scale of
    // 2. Scaling comes after the translation, which would otherwise be multiplied too.
    double scale = std::min(box.width(), box.height()) / 24.0;
    painter.scale(scale, scale);
    bool drawn = true;
    if (name.startsWith("digit-")) {
        painter.setPen(style_.ink);
        // Writes what follows the six characters of the prefix, so digit-3 shows 3.
        text(painter, name.mid(6), 17);
    } else if (auto it = icons().find(name); it != icons().end()) {
        it->second(painter, style_);
    } else {
        drawn = false;
    }
    // Reached for unknown names too, so the save above is matched on each path and the caller's
    // painter comes back as it was.
    painter.restore();
    return drawn;
}
