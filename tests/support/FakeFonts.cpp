/*
 * Computes text size from the character count alone, without any real font.
 */
#include "FakeFonts.h"

#include <algorithm>
#include <cmath>

namespace pupitre::test {

TextSize FakeFonts::measure(const std::string& text, const std::string&, double size, double letterSpacing,
                            double wrapWidth, bool bold) const {
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    double width = chars * (size * (bold ? 0.66 : 0.6) + letterSpacing);
    double lines = 1;
    // Ten characters at size 10 are 60 wide; wrapped at 25 they take ceil(2.4) = 3 lines, so 25 by
    // 36.
    if (wrapWidth > 0 && width > wrapWidth) {
        lines = std::ceil(width / wrapWidth);
        width = wrapWidth;
    }
    return {width, lines * size * 1.2};
}

} // namespace pupitre::test
