#pragma once

#include <optional>
#include <string_view>

namespace pupitre {

// Numbers written in stored or served documents (ports, sizes, counts). A number is valid when
// the whole text, spaces aside, is one finite decimal that fits the panel's 32-bit integers;
// anything else (2147483648, 1e308, "nan", "12abc") is invalid and the caller takes the field's
// default, so no out-of-range value ever reaches a conversion.
class NumberText {
public:
    // Nothing for an empty text as for an invalid one: callers that give empty text its own
    // meaning test for it first.
    static std::optional<double> decimal(std::string_view text);
    // A valid number from min to max, its fraction dropped.
    static std::optional<int> integer(std::string_view text, int min, int max);
    // Empty text reads as 0; an invalid or out-of-range value gives the default.
    static double decimalOr(std::string_view text, double fallback);
    static int integerOr(std::string_view text, int min, int max, int fallback);
};

} // namespace pupitre
