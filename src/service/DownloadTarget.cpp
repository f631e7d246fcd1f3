#include "service/DownloadTarget.h"

#include "platform/StoragePath.h"

namespace pupitre {

namespace {

bool hasForbidden(const std::string& text) {
    return text.find("..") != std::string::npos || text.find('\\') != std::string::npos ||
           text.find('\0') != std::string::npos;
}

} // namespace

std::optional<std::string> DownloadTarget::localPath(const std::string& name, const std::string& folder) {
    if (name.empty() || name.front() == '/' || hasForbidden(name) || hasForbidden(folder)) return std::nullopt;
    std::string path;
    if (folder == "/" || folder.empty()) {
        path = name;
    } else {
        std::string relative = folder.front() == '/' ? folder.substr(1) : folder;
        if (relative.empty() || relative.front() == '/') return std::nullopt;
        path = relative + (relative.back() == '/' ? "" : "/") + name;
    }
    return StoragePath::normalise(path);
}

bool DownloadTarget::safeSource(const std::string& folder) {
    if (hasForbidden(folder) || (!folder.empty() && folder.front() == '/')) return false;
    return folder.find("://") == std::string::npos && folder.find('?') == std::string::npos &&
           folder.find('#') == std::string::npos;
}

} // namespace pupitre
