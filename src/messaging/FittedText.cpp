/*
 * Shortens a text from its end, one whole UTF-8 character at a time, until it fits the width
 * together with an ellipsis.
 */
#include "messaging/FittedText.h"

namespace pupitre {

namespace {

bool fits(const Fonts& fonts, const std::string& text, const display::TextFormat& format, double width) {
    return fonts.measure(text, format.font, format.size, format.letterSpacing, 0).width <= width;
}

// Start of the UTF-8 character that ends before `end`.
std::size_t previousCharacter(const std::string& text, std::size_t end) {
    // Steps back over continuation bytes: in "aé", 3 bytes long, end 3 gives 1, the first byte of
    // "é".
    std::size_t i = end;
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

} // namespace

std::string fittedText(const Fonts& fonts, const std::string& text, const display::TextFormat& format, double width) {
    if (fits(fonts, text, format, width)) return text;
    const std::string ellipsis = "\u2026";
    std::size_t end = text.size();
    while (end > 0) {
        end = previousCharacter(text, end);
        std::string shorter = text.substr(0, end);
        while (!shorter.empty() && shorter.back() == ' ') shorter.pop_back();
        if (fits(fonts, shorter + ellipsis, format, width)) return shorter + ellipsis;
    }
    // Reached when not even the ellipsis alone fits, so the result can be wider than asked.
    return ellipsis;
}

} // namespace pupitre
