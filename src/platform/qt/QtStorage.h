#pragma once

#include "platform/Storage.h"

#include <QString>

namespace pupitre {

// The private storage directory on the file system. A path is first checked by its letters
// (StoragePath), then refused when the deepest part of it that exists resolves, through
// symbolic links, to a place outside the directory.
class QtStorage : public Storage {
public:
    // Creates the directory (owner-only) when it does not exist yet.
    explicit QtStorage(const QString& directory);

    bool exists(const std::string& path) const override;
    std::optional<std::string> read(const std::string& path) const override;
    bool write(const std::string& path, const std::string& bytes) override;
    bool append(const std::string& path, const std::string& bytes) override;
    bool remove(const std::string& path) override;
    std::string location() const override;
    bool rename(const std::string& from, const std::string& to) override;
    bool removeFolder(const std::string& folder) override;

    // The file a storage path names, or nothing when the path is refused.
    std::optional<QString> resolve(const std::string& path) const;

private:
    bool isInside(const QString& canonicalPath) const;

    QString root_; // absolute and clean, without a trailing separator
};

} // namespace pupitre
