#include "platform/qt/QtFonts.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextOption>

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
                          double wrapWidth, bool bold) const {
    const QFont qfont = toQFont(font, size, letterSpacing, bold);
    QString s = QString::fromStdString(text);
    if (wrapWidth <= 0) {
        QFontMetricsF metrics(qfont);
        return {metrics.horizontalAdvance(s), metrics.height()};
    }
    // Laid out as the painter draws several lines, so that a height measured here is the height
    // drawn, line for line: a document that wraps at words (or anywhere in a word too long) and
    // where a code's line may end after any of its commas.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(qfont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char(','), QStringLiteral(",\u200B"));
    document.setPlainText(s);
    document.setTextWidth(wrapWidth);
    return {std::min(document.idealWidth(), wrapWidth), document.size().height()};
}

} // namespace pupitre
