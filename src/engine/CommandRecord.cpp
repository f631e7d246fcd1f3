/*
 * Reads the text fields of a command record and converts between text and numbers without using
 * the locale. Lookups and conversions report bad input through their result, as an empty string,
 * nothing or 0, so callers need no exception handling for it.
 */
#include "engine/CommandRecord.h"

#include <charconv>
#include <cmath>

namespace pupitre {

std::string CommandRecord::field(pugi::xml_node record, const char* name) {
    return record.child(name).text().get();
}

bool CommandRecord::hasField(pugi::xml_node record, const char* name) { return bool(record.child(name)); }

std::string CommandRecord::commandText(pugi::xml_node record) {
    return field(record, "URL_Prfx") + replaceFirst(field(record, "Cd_IR"), "{MATERIEL_IP}", field(record, "URL"));
}

std::optional<double> CommandRecord::number(const std::string& text) {
    std::string t = trim(text);
    if (t.empty()) return 0.0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars does not accept a leading plus sign.
    if (*begin == '+') ++begin;
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Text left after the number, as in "12a", is refused, and so are "inf" and "nan", which
    // from_chars itself accepts.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

double CommandRecord::numberOrZero(const std::string& text) { return number(text).value_or(0.0); }

std::string CommandRecord::formatNumber(double value) {
    if (value == 0) return "0"; // also -0
    // Fixed notation, shortest digits that read back the same value: 100000 stays "100000".
    char buffer[400];
    // The longest fixed form of a double, a tiny one with over 300 leading zeros, fits in 400
    // characters.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

std::string CommandRecord::replaceFirst(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::string CommandRecord::trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Changes ASCII letters only; the bytes of accented UTF-8 letters stay as they are.
std::string CommandRecord::upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

} // namespace pupitre
