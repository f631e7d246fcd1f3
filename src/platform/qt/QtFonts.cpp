#include "platform/qt/QtFonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace pupitre {

QFont QtFonts::toQFont(const std::string& font, double size, double letterSpacing, bool bold) {
    QString family = QString::fromStdString(font);
    if (family.isEmpty() || family.compare("Arial", Qt::CaseInsensitive) == 0) family = "Liberation Sans";
    QFont f(family);
    // A size read from a document may be anything; the font takes a sane whole number of pixels.
    f.setPixelSize(std::isfinite(size) ? int(std::clamp(size, 1.0, MaxPixelSize) + 0.5) : 1);
    f.setBold(bold);
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TextSize QtFonts::measure(const std::string& text, const std::string& font, double size, double letterSpacing,
                          double wrapWidth) const {
    QFontMetricsF metrics(toQFont(font, size, letterSpacing));
    QString s = QString::fromStdString(text);
    if (wrapWidth <= 0) return {metrics.horizontalAdvance(s), metrics.height()};
    // As drawn: a code's line may end after any of its commas.
    s.replace(QLatin1Char(','), QStringLiteral(",\u200B"));
    QRectF r = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, s);
    return {r.width(), r.height()};
}

} // namespace pupitre
