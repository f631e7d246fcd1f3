/*
 * Finds a request header by name, ignoring letter case; the first match wins and an absent header
 * reads as an empty string.
 */
#include "platform/Http.h"

#include <algorithm>
#include <cctype>

namespace pupitre {

static bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string HttpRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameNameIgnoringCase(key, name)) return value;
    return {};
}

} // namespace pupitre
