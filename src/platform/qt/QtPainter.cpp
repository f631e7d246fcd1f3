/*
 * Turns the display tree's drawing calls into QPainter calls, converting colours, rectangles,
 * alignments and fonts on the way. Translation, scale, clip and opacity accumulate on a QPainter
 * that the caller owns, so save and restore must be paired. Plain single-line text is drawn
 * directly, while multi-line or formatted text is first laid out in a QTextDocument. textWidth
 * measures with the same fonts but does not count the gutter.
 */
#include "platform/qt/QtPainter.h"

#include "platform/qt/QtFonts.h"
#include "platform/qt/QtPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>

namespace pupitre {

namespace {

// Inset on each of the four sides, in stage points: a 100 by 20 box leaves 96 by 16 for its text.
constexpr double Gutter = 2;

// Reads red, green and blue from the low 24 bits, so 0x336699 gives 51, 102 and 153, and higher
// bits are ignored. Opacity comes separately and is clamped to 0..1.
QColor toQColor(std::uint32_t rgb, double alpha) {
    QColor c(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QRectF toQRect(const display::Rect& r) { return {r.x, r.y, r.width, r.height}; }

Qt::Alignment toQtAlignment(display::Align align) {
    switch (align) {
    case display::Align::Center: return Qt::AlignHCenter;
    case display::Align::Right: return Qt::AlignRight;
    case display::Align::Left: break;
    }
    return Qt::AlignLeft;
}

QFont toQFont(const display::TextFormat& format) {
    return QtFonts::toQFont(format.font, format.size, format.letterSpacing, format.bold);
}

} // namespace

QtPainter::QtPainter(QPainter& painter) : painter_(painter) {
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

void QtPainter::save() { painter_.save(); }
void QtPainter::restore() { painter_.restore(); }
void QtPainter::translate(double dx, double dy) { painter_.translate(dx, dy); }
void QtPainter::scale(double sx, double sy) { painter_.scale(sx, sy); }
// Nested factors multiply, so 0.5 inside 0.5 shows at 0.25. The clamp keeps a factor above 1 from
// making a child more opaque than its parent.
void QtPainter::multiplyOpacity(double alpha) { painter_.setOpacity(painter_.opacity() * std::clamp(alpha, 0.0, 1.0)); }
// Intersecting means a nested clip can only shrink the visible area; QPainter's default operation
// would replace the outer clip.
void QtPainter::clipRect(const display::Rect& rect) { painter_.setClipRect(toQRect(rect), Qt::IntersectClip); }

void QtPainter::drawPicture(const Picture& picture, const display::Rect& target) {
    // Pictures from another backend (a test double) have no pixels to show.
    if (auto* qt = dynamic_cast<const QtPicture*>(&picture))
        painter_.drawImage(toQRect(target), qt->image(), QRectF(qt->image().rect()));
}

void QtPainter::fillRect(const display::Rect& rect, display::Color color, double radius) {
    if (rect.empty()) return;
    const QColor c = toQColor(color.rgb, color.alpha);
    if (radius <= 0) {
        painter_.fillRect(toQRect(rect), c);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(toQRect(rect), radius, radius);
    painter_.fillPath(path, c);
}

void QtPainter::strokeRect(const display::Rect& rect, display::Color color, double lineWidth, double radius) {
    // Unlike fillRect, a width or height of zero passes, so a flat rectangle still shows as a
    // line. A zero line width must stop here, because Qt draws a pen of width 0 one pixel wide.
    // The stroke is centred on the edge: a width of 4 reaches 2 outside the rectangle.
    if (rect.width < 0 || rect.height < 0 || lineWidth <= 0) return;
    painter_.save();
    QPen pen(toQColor(color.rgb, color.alpha), lineWidth);
    // Keeps square corners sharp; the default bevel join would cut them off.
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    if (radius > 0)
        painter_.drawRoundedRect(toQRect(rect), radius, radius);
    else
        painter_.drawRect(toQRect(rect));
    painter_.restore();
}

void QtPainter::drawText(const display::Rect& box, const std::string& text, const display::TextFormat& format,
                         bool multiline, bool richText) {
    if (text.empty() || box.empty()) return;
    // A box narrower than both gutters gets width 0 instead of a negative one: 3 wide would
    // otherwise give -1.
    const QRectF inner(box.x + Gutter, box.y + Gutter, std::max(0.0, box.width - 2 * Gutter),
                       std::max(0.0, box.height - 2 * Gutter));
    // The matching restore undoes the clip, the font, the pen and the translation that
    // drawDocument leaves on the painter.
    painter_.save();
    if (multiline || richText) {
        painter_.setClipRect(toQRect(box), Qt::IntersectClip);
        drawDocument(inner, text, format, multiline, richText);
    } else {
        // A box sized to the font (a caption zone is 1.3 times its size) may be shorter than the
        // line with its descent and the inset: the clip leaves room for the whole line, so that
        // y, p and j keep their bottom rows.
        const QFont font = toQFont(format);
        const QFontMetricsF metrics(font);
        // With an ascent of 15.2 and a descent of 4.1 this is 20 + 4 + 1 = 25, so a box 20 high
        // has its clip extended by 5 at the bottom. The width of the clip stays that of the box.
        const double line = std::ceil(metrics.ascent() + metrics.descent()) + 2 * Gutter + 1;
        QRectF clip = toQRect(box);
        if (clip.height() < line) clip.adjust(0, 0, 0, line - clip.height());
        painter_.setClipRect(clip, Qt::IntersectClip);
        painter_.setFont(font);
        painter_.setPen(toQColor(format.color, 1));
        const Qt::Alignment vertical = format.valign == display::VAlign::Middle ? Qt::AlignVCenter : Qt::AlignTop;
        // The clip above bounds the text; Qt would otherwise cut it to the inset box.
        painter_.drawText(inner, int(toQtAlignment(format.align) | vertical | Qt::TextSingleLine | Qt::TextDontClip),
                          QString::fromStdString(text));
    }
    painter_.restore();
}

// Codes are runs of numbers between commas: a line may end after a comma, never inside a number.
// The zero-width space is only in what is drawn, never in the field's text.
QString QtPainter::breakAfterCommas(QString text) {
    return text.replace(QLatin1Char(','), QStringLiteral(",\u200B"));
}

void QtPainter::drawDocument(const QRectF& inner, const std::string& text, const display::TextFormat& format,
                             bool multiline, bool richText) {
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(toQFont(format));
    QTextOption option;
    option.setAlignment(toQtAlignment(format.align));
    // Codes and addresses have no spaces; they still wrap rather than run out of the field.
    option.setWrapMode(multiline ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    if (richText) {
        document.setHtml(toDocumentHtml(text, multiline));
    } else {
        QString plain = QString::fromStdString(text);
        // The pair must go first: replacing the lone carriage return before it would turn one line
        // end into two.
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        document.setPlainText(breakAfterCommas(plain));
    }
    // Set after the content and before the height is read below, because wrapping to this width
    // decides how tall the document is. Alignment also works against this width.
    document.setTextWidth(inner.width());

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, toQColor(format.color, 1));
    // A document 40 high in an inner height of 60 starts 10 down. One taller than the box gets 0
    // and starts at the top, so its beginning stays visible and only its end is cut.
    const double below = format.valign == display::VAlign::Middle
                             ? std::max(0.0, (inner.height() - document.size().height()) / 2)
                             : 0.0;
    // The clip is in document coordinates, whose origin moves down by the offset, so the height
    // shrinks by the same amount and still ends at the inner box's bottom edge.
    context.clip = QRectF(0, 0, inner.width(), inner.height() - below);
    painter_.translate(inner.topLeft() + QPointF(0, below));
    document.documentLayout()->draw(&painter_, context);
}

double QtPainter::textWidth(const std::string& text, const display::TextFormat& format) const {
    return QFontMetricsF(toQFont(format)).horizontalAdvance(QString::fromStdString(text));
}

QString QtPainter::toDocumentHtml(const std::string& markup, bool multiline) {
    QString html = QString::fromStdString(markup);
    // Captures everything from the tag's start to the size attribute, so attributes before it
    // survive: <font color="#fff" size="14"> becomes <font color="#fff" style="font-size:14px">. A
    // signed size such as "+2" does not match and is left as it is.
    const QRegularExpression fontSize(QStringLiteral(R"((<font\b[^>]*?)\bsize\s*=\s*["']?(\d+)["']?)"),
                                      QRegularExpression::CaseInsensitiveOption);
    html.replace(fontSize, QStringLiteral(R"(\1style="font-size:\2px")"));
    if (multiline) {
        // The two-character line end is tried first, so it gives one break. HTML would otherwise
        // collapse these characters into a space.
        const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        html.replace(lineBreak, QStringLiteral("<br/>"));
    }
    return html;
}

} // namespace pupitre
