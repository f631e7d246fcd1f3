#pragma once

#include <optional>
#include <string>

namespace pupitre {

// The lexical rule every storage path must pass: relative, no "..", no backslash, no NUL,
// no empty result. Gives the normalised path ("a//b/./c" -> "a/b/c") or nothing.
class StoragePath {
public:
    static std::optional<std::string> normalise(const std::string& path);
};

} // namespace pupitre
