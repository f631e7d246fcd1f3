/*
 * Turns a relative path into its plain form by splitting it at slashes and joining the kept parts
 * again. It works on the text alone and asks nothing of the disk.
 */
#include "platform/StoragePath.h"

#include <vector>

namespace pupitre {

std::optional<std::string> StoragePath::normalise(const std::string& path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return std::nullopt;
    if (path.size() > 1 && path[1] == ':') return std::nullopt; // drive letters
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() -> bool {
        // Refused even where the path would stay inside, as in "a/../b".
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : path) {
        if (c == '/') {
            if (!flush()) return std::nullopt;
        } else {
            part += c;
        }
    }
    // The last part has no slash after it, so it is flushed here.
    if (!flush() || parts.empty()) return std::nullopt;
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

} // namespace pupitre
