#pragma once

#include "CheckCache.h"
#include "CheckPool.h"
#include "MemberStore.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pupitre::service {

// The identity check every endpoint request goes through (KMembre, Pseudo, MDP), in two steps.
// `screen` reads the identity record once, on a worker, and tells at once an identity that
// passed lately against that very record (the cache), an unknown or broken record, or a store
// out of reach. What is left, `verify` runs on the serving thread: Argon2id on the check pool,
// never on the thread that serves requests, and the same way for an unknown member as for a
// wrong password. Requests that bring the same identity while its check runs wait for that
// one check (a room of panels starting together costs one). `done` runs on the serving
// thread, at once or when the check ends. `check` is both steps on the calling thread.
class IdentityCheck {
public:
    enum class Verdict { Accepted, Refused, Broken, Busy, Unavailable };
    struct Result {
        Verdict verdict = Verdict::Refused;
        std::string failedFile; // with Broken: the record that could not be read
        std::string failure;    // with Unavailable: why the store is out of reach
    };
    using Done = std::function<void(const Result&)>;
    // What the first step found: a verdict already, or the record to check the password against.
    struct Screening {
        std::optional<Result> verdict;
        MemberStore::Record record;
        CheckCache::Digest identity{};
        CheckCache::Digest checked{};
    };

    IdentityCheck(MemberStore& members, CheckPool& pool) : members_(members), pool_(pool) {}

    // Any thread.
    Screening screen(const std::string& member, const std::string& pseudo, const std::string& password);
    // The serving thread, with a screening that found no verdict.
    void verify(const Screening& screening, const std::string& pseudo, const std::string& password, Done done);
    void check(const std::string& member, const std::string& pseudo, const std::string& password, Done done);

private:
    void finish(const CheckCache::Digest& identity, const CheckCache::Digest& record, bool accepted);

    MemberStore& members_;
    CheckPool& pool_;
    // Screens on the workers and checks ending on the serving thread share the cache.
    std::mutex cacheMutex_;
    CheckCache cache_;
    // The checks under way, by identity, with every request waiting for each.
    std::map<CheckCache::Digest, std::vector<Done>> running_;
};

} // namespace pupitre::service
