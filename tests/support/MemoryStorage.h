#pragma once

#include "platform/Storage.h"

#include <map>
#include <set>

namespace pupitre::test {

// The private storage in memory; refuses the same paths as the real one.
class MemoryStorage : public Storage {
public:
    bool exists(const std::string& path) const override;
    std::optional<std::string> read(const std::string& path) const override;
    bool write(const std::string& path, const std::string& bytes) override;
    bool append(const std::string& path, const std::string& bytes) override;
    std::string location() const override { return location_; }
    // Another data folder, as a second panel on the same device has.
    void setLocation(std::string location) { location_ = std::move(location); }

    const std::map<std::string, std::string>& files() const { return files_; }
    bool excludedFromBackup(const std::string& path) const { return excluded_.count(path) != 0; }
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool removeFolder(const std::string& folder) override;
    // Every write fails from now on (a full or read-only disk).
    void setFailing(bool on) { failing_ = on; }
    // Only this many more changes (write, rename, remove) succeed; then every one fails, as
    // after a crash at that point. Negative: no limit.
    void failAfter(int changes) { changesLeft_ = changes; }

private:
    std::map<std::string, std::string> files_;
    std::set<std::string> excluded_;
    bool failing_ = false;
    int changesLeft_ = -1;
    bool change();
    std::string location_ = "mem:/";
};

} // namespace pupitre::test
