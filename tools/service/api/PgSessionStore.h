#pragma once

#include "SessionStore.h"

namespace pupitre::service {

class PgStorage;

// The sessions of a database service, in its table "api_sessions": every instance on the same
// database knows every session.
class PgSessionStore : public SessionStore {
public:
    explicit PgSessionStore(PgStorage& database) : database_(database) {}

    void create(const std::string& digest, const Record& record) override;
    std::optional<Record> find(const std::string& digest) override;
    void touch(const std::string& digest, std::int64_t usedMs) override;
    void remove(const std::string& digest) override;
    void removeOthers(const std::string& member, const std::string& keptDigest) override;
    void removeExpired(std::int64_t usedBeforeMs, std::int64_t createdBeforeMs) override;

private:
    PgStorage& database_;
};

} // namespace pupitre::service
