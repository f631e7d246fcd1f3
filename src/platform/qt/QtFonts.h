#pragma once

#include "platform/Fonts.h"

#include <QFont>

namespace pupitre {

// Text metrics from Qt's fonts; "Arial" resolves to Liberation Sans, its metric twin.
class QtFonts : public Fonts {
public:
    static constexpr double MaxPixelSize = 1000;

    TextSize measure(const std::string& text, const std::string& font, double size, double letterSpacing,
                     double wrapWidth, bool bold = false) const override;
    static QFont toQFont(const std::string& font, double size, double letterSpacing, bool bold = false);
};

} // namespace pupitre
