#pragma once

#include "CheckCache.h"
#include "CheckPool.h"
#include "MemberStore.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pupitre::service {

// The identity check every endpoint request goes through (KMembre, Pseudo, MDP). A check that
// passed lately is answered from the cache at once; any other runs Argon2id on the check pool,
// never on the thread that serves requests, and the same way for an unknown member as for a
// wrong password. Requests that bring the same identity while its check runs wait for that
// one check (a room of panels starting together costs one). `done` runs on the serving
// thread, at once or when the check ends.
class IdentityCheck {
public:
    enum class Verdict { Accepted, Refused, Broken, Busy, Unavailable };
    struct Result {
        Verdict verdict = Verdict::Refused;
        std::string failedFile; // with Broken: the record that could not be read
        std::string failure;    // with Unavailable: why the store is out of reach
    };
    using Done = std::function<void(const Result&)>;

    IdentityCheck(MemberStore& members, CheckPool& pool) : members_(members), pool_(pool) {}

    void check(const std::string& member, const std::string& pseudo, const std::string& password, Done done);

private:
    void finish(const CheckCache::Digest& identity, const CheckCache::Digest& record, bool accepted);

    MemberStore& members_;
    CheckPool& pool_;
    CheckCache cache_;
    // The checks under way, by identity, with every request waiting for each.
    std::map<CheckCache::Digest, std::vector<Done>> running_;
};

} // namespace pupitre::service
