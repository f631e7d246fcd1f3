/*
 * Decides whether names, folders and keys follow the path rule. The folder checks strip their
 * outer slashes and hand the rest to isSafeRelativePath(), which tests it segment by segment
 * against one list of allowed characters.
 */
#include "FileListRule.h"

namespace pupitre::service {

namespace {

bool isSafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

bool isSafeSegment(const std::string& segment) {
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment)
        if (!isSafeChar(c)) return false;
    return true;
}

} // namespace

// For "a/b.xml" the loop tests "a", then "b.xml". A leading, doubled or trailing slash yields an
// empty segment and is refused.
bool FileListRule::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.size() > 255) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!isSafeSegment(segment)) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool FileListRule::isSafeName(const std::string& name) {
    return name.find('/') == std::string::npos && isSafeRelativePath(name);
}

bool FileListRule::isSafeSource(const std::string& folder) {
    if (folder.size() < 2 || folder.back() != '/') return false;
    // Only one slash is cut, so "cfg/" is tested as "cfg", while "cfg//" leaves "cfg/" and fails.
    return isSafeRelativePath(folder.substr(0, folder.size() - 1));
}

bool FileListRule::isSafeTarget(const std::string& folder) {
    if (folder == "/") return true;
    // The shortest folder besides "/" is like "/a/"; "//" is refused here.
    if (folder.size() < 3 || folder.front() != '/' || folder.back() != '/') return false;
    return isSafeRelativePath(folder.substr(1, folder.size() - 2));
}

bool FileListRule::isSafeEntry(const std::string& source, const std::string& target, const std::string& name) {
    return isSafeSource(source) && isSafeTarget(target) && isSafeName(name);
}

bool FileListRule::isKey(const std::string& key) {
    if (key.empty() || key.size() > 40) return false;
    // Stricter than a segment: no dot, so a key cannot bring in an extension or "..".
    for (char c : key)
        if (!isSafeChar(c) || c == '.') return false;
    return true;
}

} // namespace pupitre::service
