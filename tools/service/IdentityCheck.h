#pragma once

#include "CheckCache.h"
#include "CheckPool.h"
#include "MemberStore.h"
#include "SignInThrottle.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pupitre::service {

// The identity check every endpoint request goes through (KMembre, Pseudo, MDP), in two steps.
// `screen` reads the identity record once, on a worker, and tells at once an identity that
// passed lately against that very record (the cache), or a store out of reach. What is left,
// `verify` runs on the main serving loop: Argon2id on the check pool, never on the thread that
// serves requests, and the same way for an unknown member, a broken record (both against a
// decoy hash) and a wrong password, so a refusal takes as long whatever its reason. Guessing
// is held back (see SignInThrottle): past a few failures for a member or from an address, a
// request is refused at once without a check. The check pool serves client addresses in
// turn, so a flood from one address cannot keep others out. Requests that bring the same
// identity while its check runs wait for that one check (a room of panels starting together
// costs one). `done` runs on that loop, at once or when the check ends. `check` is
// both steps on the calling thread.
class IdentityCheck {
public:
    enum class Verdict { Accepted, Refused, Busy, Unavailable, Failed };
    struct Result {
        Verdict verdict = Verdict::Refused;
        std::string failedFile; // with a refusal: the identity record that could not be read
        std::string failure;    // with Unavailable and Failed: why
        // With a refusal held back without a check: how long until the next attempt counts.
        std::chrono::milliseconds heldBack{0};
    };
    using Done = std::function<void(const Result&)>;
    // What the first step found: a verdict already, or the record to check the password against.
    struct Screening {
        std::optional<Result> verdict;
        std::string member;
        MemberStore::Record record;
        CheckCache::Digest identity{};
        CheckCache::Digest checked{};
    };

    IdentityCheck(MemberStore& members, CheckPool& pool, const SignInThrottle::Policy& policy = {})
        : members_(members), pool_(pool), throttle_(policy) {}

    // Any thread.
    Screening screen(const std::string& member, const std::string& pseudo, const std::string& password);
    // The main serving loop, with a screening that found no verdict; `address` is the client's.
    void verify(const Screening& screening, const std::string& pseudo, const std::string& password,
                const std::string& address, Done done);
    void check(const std::string& member, const std::string& pseudo, const std::string& password,
               const std::string& address, Done done);
    // Both steps, not held back: for a caller that holds back guessing itself with a
    // SignInThrottle of its own (the configurator's session sign-in, on its own clock).
    void check(const std::string& member, const std::string& pseudo, const std::string& password, Done done);

private:
    // `address` null: not held back.
    void run(const Screening& screening, const std::string& pseudo, const std::string& password,
             const std::string* address, Done done);
    void finish(const CheckCache::Digest& identity, const CheckCache::Digest& record, const Result& result);

    MemberStore& members_;
    CheckPool& pool_;
    SignInThrottle throttle_;
    // Screens on the workers and checks ending on the main loop share the cache.
    std::mutex cacheMutex_;
    CheckCache cache_;
    // The checks under way, by identity, with every request waiting for each.
    std::map<CheckCache::Digest, std::vector<Done>> running_;
};

} // namespace pupitre::service
