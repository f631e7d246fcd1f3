#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pupitre::service {

// Where the web configurator's sessions are kept, by the digest of their id (the id itself is
// never kept). Times are milliseconds of the service's clock. Every call may throw
// StorageUnavailable.
class SessionStore {
public:
    struct Record {
        std::string member;
        std::string user;
        std::int64_t createdMs = 0;
        std::int64_t usedMs = 0;
    };
    virtual ~SessionStore() = default;

    virtual void create(const std::string& digest, const Record& record) = 0;
    virtual std::optional<Record> find(const std::string& digest) = 0;
    virtual void touch(const std::string& digest, std::int64_t usedMs) = 0;
    virtual void remove(const std::string& digest) = 0;
    // Ends every session of a member but the one of `keptDigest`.
    virtual void removeOthers(const std::string& member, const std::string& keptDigest) = 0;
    // Forgets the sessions unused since `usedBeforeMs` or begun before `createdBeforeMs`.
    virtual void removeExpired(std::int64_t usedBeforeMs, std::int64_t createdBeforeMs) = 0;
};

} // namespace pupitre::service
