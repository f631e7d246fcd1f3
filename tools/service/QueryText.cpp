/*
 * Turns a raw query into a map of decoded keys and values. The text is cut at "&" and then at the
 * first "=" before the pieces are decoded, so an escaped separator stays inside its key or value.
 * One bad pair refuses the whole query.
 */
#include "QueryText.h"

namespace pupitre::service {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> QueryText::decode(const std::string& encoded) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            out += encoded[i];
            continue;
        }
        // Both digits must be there: "%41" becomes "A", while a closing "%4" is refused.
        if (i + 2 >= encoded.size()) return std::nullopt;
        int hi = hexDigit(encoded[i + 1]);
        int lo = hexDigit(encoded[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<QueryText::Keys> QueryText::parse(const std::string& rawQuery) {
    Keys keys;
    std::size_t start = 0;
    while (start <= rawQuery.size()) {
        std::size_t end = rawQuery.find('&', start);
        if (end == std::string::npos) end = rawQuery.size();
        std::string pair = rawQuery.substr(start, end - start);
        start = end + 1;
        // Empty pieces are skipped, so "a=1&&b=2" gives two keys and an empty query none.
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        auto name = decode(pair.substr(0, eq));
        // A piece without "=" is a key with an empty value.
        auto value = decode(eq == std::string::npos ? std::string() : pair.substr(eq + 1));
        if (!name || !value || name->empty()) return std::nullopt;
        if (!keys.emplace(*name, *value).second) return std::nullopt;
    }
    return keys;
}

} // namespace pupitre::service
