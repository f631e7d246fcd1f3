#pragma once

#include <string>

namespace pupitre {

struct TextSize {
    double width = 0;
    double height = 0;
};

// Text metrics of the platform's fonts.
class Fonts {
public:
    virtual ~Fonts() = default;
    // wrapWidth 0: one line.
    virtual TextSize measure(const std::string& text, const std::string& font, double size, double letterSpacing,
                             double wrapWidth, bool bold = false) const = 0;
};

} // namespace pupitre
