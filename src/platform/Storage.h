#pragma once

#include <optional>
#include <string>

namespace pupitre {

// The application's private storage directory. Every path is relative, "/" separates folders;
// a path that is absolute or would leave the directory is refused.
class Storage {
public:
    virtual ~Storage() = default;

    virtual bool exists(const std::string& path) const = 0;
    virtual std::optional<std::string> read(const std::string& path) const = 0;
    // Replaces the whole file atomically (temporary file, then rename), creating the parent
    // folders, and marks it as excluded from device backups.
    virtual bool write(const std::string& path, const std::string& bytes) = 0;
    virtual bool append(const std::string& path, const std::string& bytes) = 0;
    // Removes a file; true when it is gone (also when it was never there).
    virtual bool remove(const std::string& path) = 0;
    // The directory itself, ending with a separator (the local base of configuration reads).
    virtual std::string location() const = 0;

    // What a staged download needs; a store that holds no download (the service's) keeps the
    // defaults, which refuse.
    // Moves a file over another in one step (the target's parent folders are created): a
    // reader sees the old file or the new one, never a mix, and a crash leaves one of them.
    virtual bool rename(const std::string& from, const std::string& to) { return false; }
    // Removes a folder and everything in it; true when it is gone (also when it was never there).
    virtual bool removeFolder(const std::string& folder) { return false; }
};

} // namespace pupitre
