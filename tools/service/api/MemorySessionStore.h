#pragma once

#include "SessionStore.h"

#include <map>
#include <mutex>

namespace pupitre::service {

// The sessions of a data-folder service, in its own memory: a data folder is served by one
// process (as its downloads are), so that process is every instance there is. A restart signs
// everyone out.
class MemorySessionStore : public SessionStore {
public:
    void create(const std::string& digest, const Record& record) override;
    std::optional<Record> find(const std::string& digest) override;
    void touch(const std::string& digest, std::int64_t usedMs) override;
    void remove(const std::string& digest) override;
    void removeOthers(const std::string& member, const std::string& keptDigest) override;
    void removeExpired(std::int64_t usedBeforeMs, std::int64_t createdBeforeMs) override;

private:
    std::mutex mutex_;
    std::map<std::string, Record> sessions_;
};

} // namespace pupitre::service
