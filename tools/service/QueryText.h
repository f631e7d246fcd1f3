#pragma once

#include <map>
#include <optional>
#include <string>

namespace pupitre::service {

// The query of a request, decoded once. The panel percent-encodes every value (RFC 3986
// unreserved characters stay as they are), so a typed "&" or "=" arrives as %26 or %3D and
// can neither add nor change a key.
class QueryText {
public:
    using Keys = std::map<std::string, std::string>;

    // Decodes %XX escapes exactly once; nothing when an escape is malformed.
    static std::optional<std::string> decode(const std::string& encoded);
    // "a=1&b=2" → keys; nothing when an escape is malformed or a key appears twice (a request
    // must mean one thing).
    static std::optional<Keys> parse(const std::string& rawQuery);
};

} // namespace pupitre::service
