#pragma once

#include "platform/Fonts.h"

namespace pupitre::test {

// Predictable metrics: every character is 0.6 em wide (0.66 in bold), a line is 1.2 em high.
class FakeFonts : public Fonts {
public:
    TextSize measure(const std::string& text, const std::string& font, double size, double letterSpacing,
                     double wrapWidth, bool bold = false) const override;
};

} // namespace pupitre::test
