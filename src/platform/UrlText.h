#pragma once

#include <string>

namespace pupitre {

// Percent-encoding of a value placed into a URL: every byte other than the RFC 3986 unreserved
// characters (letters, digits, "-", ".", "_", "~") is written as %XX, so a typed "&" or "="
// cannot add or change a key.
class UrlText {
public:
    static std::string encodeComponent(const std::string& value);
    // Decodes %XX escapes; nothing when an escape is malformed.
    static bool decodeComponent(const std::string& encoded, std::string& decoded);
};

} // namespace pupitre
