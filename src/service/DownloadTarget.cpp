/*
 * Checks the names and folders of files to download and builds the path under which each is
 * stored. The tests are purely textual and share hasForbidden; localPath then joins folder and
 * name and leaves the last word to StoragePath::normalise.
 */
#include "service/DownloadTarget.h"

#include "platform/StoragePath.h"

namespace pupitre {

namespace {

// ".." is refused as a whole segment only: "a..b.png" is an ordinary file name.
bool hasParentSegment(const std::string& text) {
    std::size_t start = 0;
    // The bound includes text.size() so that the piece after a final "/" is examined too. "a/../b"
    // is cut at 0 and 2, and the second piece matches.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool hasForbidden(const std::string& text) {
    return hasParentSegment(text) || text.find('\\') != std::string::npos || text.find('\0') != std::string::npos;
}

} // namespace

std::optional<std::string> DownloadTarget::localPath(const std::string& name, const std::string& folder) {
    if (name.empty() || name.front() == '/' || hasForbidden(name) || hasForbidden(folder)) return std::nullopt;
    std::string path;
    if (folder == "/" || folder.empty()) {
        path = name;
    } else {
        std::string relative = folder.front() == '/' ? folder.substr(1) : folder;
        // One leading "/" has been dropped already, so a folder such as "//x" still starts with
        // one and is refused.
        if (relative.empty() || relative.front() == '/') return std::nullopt;
        // The separator is added only when missing: "/skins" and "/skins/" with "a.png" both give
        // "skins/a.png".
        path = relative + (relative.back() == '/' ? "" : "/") + name;
    }
    return StoragePath::normalise(path);
}

// An empty folder is accepted, unlike an empty name in safeName.
bool DownloadTarget::safeSource(const std::string& folder) {
    if (hasForbidden(folder) || (!folder.empty() && folder.front() == '/')) return false;
    return folder.find("://") == std::string::npos && folder.find('?') == std::string::npos &&
           folder.find('#') == std::string::npos;
}

bool DownloadTarget::safeName(const std::string& name) {
    return !name.empty() && name.front() != '/' && !hasForbidden(name) && name.find('?') == std::string::npos &&
           name.find('#') == std::string::npos && name.find("://") == std::string::npos;
}

} // namespace pupitre
