/*
 * Writes bytes as percent escapes for a URL and reads such escapes back. Both directions work byte
 * by byte, so a multi-byte character becomes several escapes.
 */
#include "platform/UrlText.h"

#include <cctype>

namespace pupitre {

std::string UrlText::encodeComponent(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned, because a negative char would be an invalid argument to isalnum and a negative
    // index into hex.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On failure decoded keeps what was read before the bad escape. A "+" stays a plus.
bool UrlText::decodeComponent(const std::string& encoded, std::string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded += encoded[i];
            continue;
        }
        if (i + 2 >= encoded.size()) return false;
        int hi = hexValue(encoded[i + 1]), lo = hexValue(encoded[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // For "%2F" this is 2 * 16 + 15 = 47, a slash.
        decoded += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

} // namespace pupitre
