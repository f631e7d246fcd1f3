#pragma once

#include <optional>
#include <string>

namespace pupitre {

// Where one entry of the configuration file list lands in the private storage, and whether
// its service folder may be asked for at all. A downloaded list must never write outside the
// panel's own folder nor turn a request towards another path of the service.
class DownloadTarget {
public:
    // The local path for a file name and target folder ("trg"): the folder without its leading
    // "/" followed by the name, or the bare name when the folder is "/". Nothing when either is
    // absolute (beyond the leading "/" of the folder), holds a ".." segment, a backslash or a
    // NUL, or would leave the storage.
    static std::optional<std::string> localPath(const std::string& name, const std::string& folder);
    // A service folder ("src") is relative, without ".." segments, backslashes, NULs, a scheme or
    // a query.
    static bool safeSource(const std::string& folder);
    // A file name, as it is appended to its service folder: not empty, relative, without ".."
    // segments, backslashes, NULs, a scheme, a query or a fragment. Files fetched but not stored
    // are asked for under the same rule.
    static bool safeName(const std::string& name);
};

} // namespace pupitre
