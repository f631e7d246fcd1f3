/*
 * Decides whether a member key, pseudo and password go together. A screening reads the record and
 * asks the cache; if that leaves no verdict, run joins a check already under way for the same
 * identity, or asks the throttle and hands the hashing to the pool. The pool's callbacks come back
 * through finish, which fills the cache on success and answers the waiting requests. running_ has
 * no lock, so run and finish must stay on one thread, while cacheMutex_ guards the cache's lookup
 * and insert.
 */
#include "IdentityCheck.h"

#include "PasswordHash.h"

#include <sodium.h>

namespace pupitre::service {

IdentityCheck::Screening IdentityCheck::screen(const std::string& member, const std::string& pseudo,
                                               const std::string& password) {
    Screening screening;
    screening.member = member;
    try {
        screening.record = members_.record(member);
    } catch (const StorageUnavailable& away) {
        screening.verdict = Result{Verdict::Unavailable, {}, away.what()};
        return screening;
    } catch (const StorageError& failure) {
        screening.verdict = Result{Verdict::Failed, {}, failure.what()};
        return screening;
    }
    const MemberStore::Record& record = screening.record;
    screening.identity = cache_.identityOf(member, pseudo, password);
    // A remembered pass is tied to the record's pseudo and hash as well as to the identity
    // offered: once setPassword stores a new hash, this digest changes and the old password no
    // longer hits the cache.
    screening.checked = cache_.recordOf(record.pseudo, record.hash);
    bool known = record.state == MemberStore::Record::State::Found;
    std::lock_guard lock(cacheMutex_);
    if (known && cache_.holds(screening.identity, screening.checked)) screening.verdict = Result{Verdict::Accepted, {}, {}};
    return screening;
}

void IdentityCheck::check(const std::string& member, const std::string& pseudo, const std::string& password,
                          const std::string& address, Done done) {
    Screening screening = screen(member, pseudo, password);
    if (screening.verdict) return done(*screening.verdict);
    run(screening, pseudo, password, &address, std::move(done));
}

void IdentityCheck::check(const std::string& member, const std::string& pseudo, const std::string& password,
                          Done done) {
    Screening screening = screen(member, pseudo, password);
    if (screening.verdict) return done(*screening.verdict);
    run(screening, pseudo, password, nullptr, std::move(done));
}

void IdentityCheck::verify(const Screening& screening, const std::string& pseudo, const std::string& password,
                           const std::string& address, Done done) {
    run(screening, pseudo, password, &address, std::move(done));
}

void IdentityCheck::run(const Screening& screening, const std::string& pseudo, const std::string& password,
                        const std::string* heldBy, Done done) {
    const CheckCache::Digest& identity = screening.identity;
    // Joining comes before the throttle, so five requests bringing one identity during its check
    // cost one hashing and at most one throttle outcome.
    auto running = running_.find(identity);
    if (running != running_.end()) {
        running->second.push_back(std::move(done));
        return;
    }
    const MemberStore::Record& record = screening.record;
    // A broken record is refused as a wrong password is, after as long; the log names it.
    std::string brokenFile = record.state == MemberStore::Record::State::Broken ? record.failedFile : std::string();
    bool throttled = heldBy != nullptr;
    std::string address = throttled ? *heldBy : std::string();
    if (SignInThrottle::Decision held = throttled ? throttle_.check(screening.member, address) : SignInThrottle::Decision{};
        !held) {
        done({Verdict::Refused, brokenFile, {}, held.wait});
        return;
    }
    bool known = record.state == MemberStore::Record::State::Found;
    // A wrong pseudo does not stop here: the password is still hashed, and the two results are
    // combined only when the check ends.
    bool pseudoMatches = known && PasswordHash::sameText(record.pseudo, pseudo);
    std::string hash = known ? record.hash : members_.decoyHash();
    // The hash and password are captured by value because the check may run after this method has
    // returned and its reference parameters are gone.
    auto verify = [hash = std::move(hash), password = std::string(password)]() mutable {
        bool matches = PasswordHash::verify(hash, password);
        sodium_memzero(password.data(), password.size()); // the copy does not outlive its check
        return matches;
    };
    auto finished = [this, identity, checked = screening.checked, member = screening.member, address, throttled,
                     brokenFile, pseudoMatches](bool passwordMatches) {
        bool accepted = pseudoMatches && passwordMatches;
        if (throttled && accepted) throttle_.recordSuccess(member, address);
        else if (throttled) throttle_.recordFailure(member, address);
        finish(identity, checked, {accepted ? Verdict::Accepted : Verdict::Refused, brokenFile, {}});
    };
    // A dropped check says nothing about the password, so the attempt is abandoned and not counted
    // as a failure. The empty record digest goes unused, since finish remembers only accepted
    // checks.
    auto dropped = [this, identity, member = screening.member, address, throttled] {
        if (throttled) throttle_.abandon(member, address);
        finish(identity, {}, {Verdict::Busy, {}, {}});
    };
    if (!pool_.submit(SignInThrottle::addressKey(address), std::move(verify), std::move(finished), std::move(dropped))) {
        if (throttled) throttle_.abandon(screening.member, address);
        done({Verdict::Busy, {}, {}});
        return;
    }
    // Registered only once the pool has taken the check, so a refused submission leaves no entry
    // for later requests to wait on. The callbacks must not run inside submit: finish would find
    // no entry and answer nobody.
    running_[identity].push_back(std::move(done));
}

void IdentityCheck::finish(const CheckCache::Digest& identity, const CheckCache::Digest& record, const Result& result) {
    auto running = running_.find(identity);
    if (running == running_.end()) return;
    // The list is taken out and its entry erased before the callbacks run, so one of them may
    // start another check of this identity without disturbing the loop.
    std::vector<Done> waiting = std::move(running->second);
    running_.erase(running);
    if (result.verdict == Verdict::Accepted) {
        std::lock_guard lock(cacheMutex_);
        cache_.remember(identity, record);
    }
    for (const Done& done : waiting) done(result);
}

} // namespace pupitre::service
