#pragma once

#include <string_view>

namespace pupitre {

// A flag of the service's documents, the terminal settings and the values screens hang on
// their elements: the text "1" when set, "0" (or anything else) when not.
struct DocumentFlag {
    static constexpr std::string_view Set = "1";
    static constexpr std::string_view Clear = "0";

    static bool isSet(std::string_view value) { return value == Set; }
};

} // namespace pupitre
