/*
 * Reads numbers from text, refusing what is not wholly a number or lies outside the range of int.
 * The other readers build on decimal: integer cuts off the fraction, and the two "Or" forms
 * replace a refusal by a fallback.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pupitre {

namespace {

std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

constexpr double Lowest = std::numeric_limits<int>::min();
constexpr double Highest = std::numeric_limits<int>::max();

} // namespace

std::optional<double> NumberText::decimal(std::string_view text) {
    text = trimmed(text);
    // std::from_chars accepts a minus sign but no leading plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Parsing must reach the end of the text: "12px" stops at "p" and is refused.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // "nan" parses and passes both comparisons, so isfinite is needed to refuse it.
    if (!std::isfinite(value) || value < Lowest || value > Highest) return std::nullopt;
    return value;
}

std::optional<int> NumberText::integer(std::string_view text, int min, int max) {
    std::optional<double> value = decimal(text);
    if (!value) return std::nullopt;
    // Cut towards zero before the range check: with max 10, "10.9" gives 10.
    double whole = std::trunc(*value);
    if (whole < min || whole > max) return std::nullopt;
    return int(whole);
}

double NumberText::decimalOr(std::string_view text, double fallback) {
    if (trimmed(text).empty()) return 0;
    return decimal(text).value_or(fallback);
}

int NumberText::integerOr(std::string_view text, int min, int max, int fallback) {
    // Blank text gives 0 rather than the fallback, even when 0 lies outside min to max.
    if (trimmed(text).empty()) return 0;
    return integer(text, min, max).value_or(fallback);
}

} // namespace pupitre
