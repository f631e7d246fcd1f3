#pragma once

#include "Answer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pupitre::service {

// The configurator's pages, scripts, styles and pictures, served from one folder of the
// repository. Only regular files of a known type are served; a path that could reach outside
// the folder (a ".." or "." segment, an escaped slash or backslash, a hidden name, a symbolic
// link anywhere on the way) is answered as missing, like a file that is not there, so the
// answer tells nothing about what lies around the folder.
class StaticFiles {
public:
    // Files larger than this are not served (nothing the configurator ships comes near it).
    static constexpr std::uintmax_t MaxFileBytes = 8u * 1024 * 1024;

    // An empty or missing folder serves nothing.
    explicit StaticFiles(const std::filesystem::path& root);

    bool serving() const { return !root_.empty(); }
    const std::filesystem::path& root() const { return root_; }

    // The answer to a GET of `rawPath`, the request path as it arrived (escapes not decoded,
    // no query). "/" and any path ending in "/" name that folder's "index.html".
    Answer serve(const std::string& rawPath) const;

    // The folder-relative file a raw path names, or nothing when it is refused.
    static std::optional<std::string> relativeFile(const std::string& rawPath);
    // The Content-Type of a file name, or nothing for a type that is not served.
    static std::optional<std::string> contentTypeOf(const std::string& name);
    // The headers every answer meant for a browser carries: only this service's own scripts,
    // styles, pictures and requests; no framing; no type sniffing; no referrer.
    static void addBrowserHeaders(Answer& answer);

private:
    std::optional<std::filesystem::path> locate(const std::string& relative) const;

    std::filesystem::path root_;
};

} // namespace pupitre::service
