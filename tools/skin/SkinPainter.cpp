/*
 * Paints skin pictures with QPainter, one new transparent image per call, taking colours from
 * style_ and symbols from icons_. paint() prepares the image, then picks a drawing routine from
 * the element name, and a name that matches no test becomes a round action button. Buttons are
 * built in two passes, the plate first and then the mark for that name. paintActivity() starts
 * from a finished button and adds an icon on top. The routines share the caller's painter, so a
 * pen, brush or clip set in one stays in force for the next unless it is restored.
 */
#include "SkinPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// From 1200 pixels up, background() drops the margin, rounded corners and edge line, so the panel
// fills the picture.
bool isFullWidth(const QRectF& box) { return box.width() >= 1200; }

} // namespace

QImage SkinPainter::paint(const QString& name, int width, int height, const QString& icon, bool advanced) const {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so clear it before drawing; areas outside the
    // rounded shapes stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRectF box(0, 0, width, height);
    if (name.startsWith("mcFond")) background(p, name, box);
    else if (name == "mcCurseurPageOn" || name == "mcCurseurPageOff") pageDot(p, box, name.endsWith("On"));
    else if (name == "mcLogoQOR") logo(p, box);
    else if (name.startsWith("mcBtn") || name.startsWith("mcTitre")) {
        bool round = name == "mcBtnGMPlus" || name == "mcBtnGMMoins";
        // The 1 pixel inset keeps the outline inside the image. For the round pair, height 60
        // gives a plate 58 high with radius 29, exactly half. Other buttons use height / 2.6
        // capped at 12: height 26 gives 10, height 40 gives 12.
        button(p, box.adjusted(1, 1, -1, -1), round ? height / 2.0 - 1 : std::min(12.0, height / 2.6));
        extraFor(p, name, box);
    } else actionButton(p, box, icon, advanced);
    return image;
}

QImage SkinPainter::paintActivity(int width, int height, const QString& icon) const {
    QImage image = paint("mcBtnActivite", width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is half the picture height, centred vertically, 22 pixels from the right edge. At
    // height 80 it is 40 square, with its top at 20 and its left at width - 62.
    double size = height * 0.5;
    icons_.draw(p, icon, QRectF(width - size - 22, (height - size) / 2, size, size));
    return image;
}

void SkinPainter::background(QPainter& p, const QString& name, QRectF box) const {
    // The banner is complete after its gradient and 2 pixel bottom line, so it returns before the
    // panel drawing below.
    if (name == "mcFondBandeauH") {
        QLinearGradient shade(box.topLeft(), box.bottomLeft());
        shade.setColorAt(0, QColor(0x1B, 0x21, 0x2A));
        shade.setColorAt(1, style_.backdrop);
        p.fillRect(box, shade);
        p.fillRect(QRectF(0, box.height() - 2, box.width(), 2), style_.accent.darker(160));
        return;
    }
    double inset = isFullWidth(box) ? 0 : 4;
    QRectF panel = box.adjusted(inset, inset, -inset, -inset);
    double radius = isFullWidth(box) ? 0 : 18;
    QLinearGradient shade(panel.topLeft(), panel.bottomLeft());
    shade.setColorAt(0, style_.panel.lighter(112));
    shade.setColorAt(1, style_.panel);
    p.setPen(QPen(style_.panelEdge, 1.5));
    p.setBrush(shade);
    // fillRect ignores the pen, so only the rounded panel gets the panelEdge outline.
    if (radius > 0) p.drawRoundedRect(panel, radius, radius);
    else p.fillRect(panel, shade);
    bool dialog = name == "mcFondDialog" || name == "mcFondMessagerie";
    if (dialog) {
        // An accent rule under the title zone.
        p.fillRect(QRectF(panel.left() + 24, panel.top() + 40, panel.width() - 48, 2), style_.accent.darker(130));
    }
    if (name.startsWith("mcFondTU") || name.startsWith("mcFondTelco")) {
        // A faint rule above the bottom button row.
        p.fillRect(QRectF(panel.left() + 16, panel.bottom() - 44, panel.width() - 32, 1), style_.panelEdge);
    }
}

// The caller passes a box already inset, because the outline is centred on its edge and would
// otherwise be cut by the image border.
void SkinPainter::button(QPainter& p, QRectF box, double radius, bool raised) const {
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, style_.buttonTop);
    shade.setColorAt(1, style_.buttonBottom);
    p.setPen(QPen(style_.buttonEdge, 1.2));
    p.setBrush(shade);
    p.drawRoundedRect(box, radius, radius);
    if (raised) {
        // A thin highlight along the top edge gives the flat button a touchable edge.
        QPainterPath clip;
        // The clip follows the plate's rounded corners just inside the outline, so the straight
        // highlight strip cannot spill past them. The save and restore pair removes this clip
        // before extraFor() draws with the same painter.
        clip.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
        p.save();
        p.setClipPath(clip);
        p.fillRect(QRectF(box.left(), box.top() + 1.5, box.width(), 1.2), QColor(255, 255, 255, 28));
        p.restore();
    }
}

void SkinPainter::actionButton(QPainter& p, QRectF box, const QString& icon, bool advanced) const {
    QRectF disc = box.adjusted(3, 3, -3, -3);
    // This icon is drawn alone, without shadow or disc, 9 pixels in from each side of the box.
    if (icon == "empty") {
        icons_.draw(p, icon, disc.adjusted(6, 6, -6, -6));
        return;
    }
    p.setPen(Qt::NoPen);
    // The shadow goes first, 1.5 pixels lower than the disc, so only its lower rim shows once the
    // disc covers it.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(disc.translated(0, 1.5));
    // The light centre sits 30% of the height above the middle. On a square disc the bottom is
    // then 0.3 + 0.5 = 0.8 of the size away, which is the gradient radius, so the darkest shade is
    // reached right at the bottom edge.
    QRadialGradient shade(disc.center() - QPointF(0, disc.height() * 0.3), disc.width() * 0.8);
    shade.setColorAt(0, style_.buttonTop.lighter(115));
    shade.setColorAt(1, style_.buttonBottom);
    p.setPen(QPen(advanced ? style_.accent : style_.buttonEdge, advanced ? 2.2 : 1.2));
    p.setBrush(shade);
    p.drawEllipse(disc);
    // Taking 22% off each side leaves the icon 56% of the disc: a box of 80 gives a disc of 74 and
    // an icon of about 41.
    icons_.draw(p, icon, disc.adjusted(disc.width() * 0.22, disc.height() * 0.22, -disc.width() * 0.22,
                                       -disc.height() * 0.22));
}

void SkinPainter::pageDot(QPainter& p, QRectF box, bool selected) const {
    QPointF centre = box.center();
    if (selected) {
        // The glow fades out at half the box width, and the solid dot is painted over its centre.
        // The dot factors are radii, so 0.28 makes it 56% of the box wide.
        QRadialGradient glow(centre, box.width() / 2);
        glow.setColorAt(0, QColor(style_.accent.red(), style_.accent.green(), style_.accent.blue(), 120));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(box);
        p.setBrush(style_.accent);
        p.drawEllipse(centre, box.width() * 0.28, box.height() * 0.28);
    } else {
        p.setPen(QPen(style_.dimInk, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, box.width() * 0.24, box.height() * 0.24);
    }
}

void SkinPainter::logo(QPainter& p, QRectF box) const {
    // An 8 pixel margin surrounds the square tile. At height 96 the tile is 80 and its inner area
    // 60, so the three bars start every 20 pixels and are 16 high with gaps of 4. The bars have a
    // positive height only when the box is taller than 48.
    double mark = box.height() - 16;
    QRectF tile(8, 8, mark, mark);
    p.setPen(QPen(style_.accent, 2.5));
    p.setBrush(style_.panel);
    p.drawRoundedRect(tile, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(style_.accent);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(tile.left() + 10, tile.top() + 10 + i * (mark - 20) / 3.0, mark - 20, (mark - 20) / 3.0 - 4), 2, 2);
    QFont font("Liberation Sans");
    // A size in pixels ties the text to the picture height whatever the screen resolution; height
    // 96 gives 40.
    font.setPixelSize(int(box.height() * 0.42));
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    p.setPen(style_.ink);
    p.drawText(QRectF(tile.right() + 14, 0, box.width() - tile.right() - 14, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
               "PUPITRE");
}

void SkinPainter::extraFor(QPainter& p, const QString& name, QRectF box) const {
    auto iconAt = [&](const QString& icon, QRectF where) { icons_.draw(p, icon, where); };
    double h = box.height();
    // The box here is the whole picture, not the inset plate, and marks land on top of the plate.
    // A name missing from this chain, such as any "mcTitre" one, keeps a plain plate.
    if (name == "mcBtnAccueil") iconAt("home", QRectF(12, (h - 24) / 2, 24, 24));
    else if (name == "mcBtnGMPlus") iconAt("light-up", box.adjusted(14, 14, -14, -14));
    else if (name == "mcBtnGMMoins") iconAt("light-down", box.adjusted(14, 14, -14, -14));
    else if (name == "mcBtnFutronixPlus") iconAt("light-up", QRectF(box.center().x() - 14, 6, 28, 28));
    else if (name == "mcBtnFutronixMoins") iconAt("light-down", QRectF(box.center().x() - 14, 6, 28, 28));
    else if (name == "mcBtnFutronixOn") iconAt("light-on", QRectF(box.center().x() - 14, 6, 28, 28));
    else if (name == "mcBtnFutronixOff") iconAt("light-off", QRectF(box.center().x() - 14, 6, 28, 28));
    else if (name == "mcBtnActivite" || name == "mcBtnSceneFutronix")
        p.fillRect(QRectF(box.left() + 1.5, box.top() + 14, 4, h - 28), style_.accent);
    else if (name == "mcBtnAudioVideo" || name == "mcBtnDomotique")
        p.fillRect(QRectF(box.left() + 18, box.bottom() - 5, box.width() - 36, 2), style_.accent.darker(140));
    else if (name == "mcBtnSupprimer" || name == "mcBtnSupprMsg")
        p.fillRect(QRectF(box.left() + 12, box.bottom() - 5, box.width() - 24, 2), style_.danger);
}
