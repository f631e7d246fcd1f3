#include "IdentityCheck.h"

#include "PasswordHash.h"

#include <sodium.h>

namespace pupitre::service {

IdentityCheck::Screening IdentityCheck::screen(const std::string& member, const std::string& pseudo,
                                               const std::string& password) {
    Screening screening;
    try {
        screening.record = members_.record(member);
    } catch (const StorageUnavailable& away) {
        screening.verdict = Result{Verdict::Unavailable, {}, away.what()};
        return screening;
    }
    const MemberStore::Record& record = screening.record;
    if (record.state == MemberStore::Record::State::Broken) {
        screening.verdict = Result{Verdict::Broken, record.failedFile, {}};
        return screening;
    }
    screening.identity = cache_.identityOf(member, pseudo, password);
    screening.checked = cache_.recordOf(record.pseudo, record.hash);
    bool known = record.state == MemberStore::Record::State::Found;
    std::lock_guard lock(cacheMutex_);
    if (known && cache_.holds(screening.identity, screening.checked)) screening.verdict = Result{Verdict::Accepted, {}, {}};
    return screening;
}

void IdentityCheck::check(const std::string& member, const std::string& pseudo, const std::string& password,
                          Done done) {
    Screening screening = screen(member, pseudo, password);
    if (screening.verdict) return done(*screening.verdict);
    verify(screening, pseudo, password, std::move(done));
}

void IdentityCheck::verify(const Screening& screening, const std::string& pseudo, const std::string& password,
                           Done done) {
    const CheckCache::Digest& identity = screening.identity;
    auto running = running_.find(identity);
    if (running != running_.end()) {
        running->second.push_back(std::move(done));
        return;
    }
    const MemberStore::Record& record = screening.record;
    bool known = record.state == MemberStore::Record::State::Found;
    bool pseudoMatches = known && PasswordHash::sameText(record.pseudo, pseudo);
    std::string hash = known ? record.hash : members_.decoyHash();
    auto verify = [hash = std::move(hash), password = std::string(password)]() mutable {
        bool matches = PasswordHash::verify(hash, password);
        sodium_memzero(password.data(), password.size()); // the copy does not outlive its check
        return matches;
    };
    auto finished = [this, identity, checked = screening.checked, pseudoMatches](bool passwordMatches) {
        finish(identity, checked, pseudoMatches && passwordMatches);
    };
    if (!pool_.submit(std::move(verify), std::move(finished))) {
        done({Verdict::Busy, {}, {}});
        return;
    }
    running_[identity].push_back(std::move(done));
}

void IdentityCheck::finish(const CheckCache::Digest& identity, const CheckCache::Digest& record, bool accepted) {
    auto running = running_.find(identity);
    if (running == running_.end()) return;
    std::vector<Done> waiting = std::move(running->second);
    running_.erase(running);
    if (accepted) {
        std::lock_guard lock(cacheMutex_);
        cache_.remember(identity, record);
    }
    Result result{accepted ? Verdict::Accepted : Verdict::Refused, {}, {}};
    for (const Done& done : waiting) done(result);
}

} // namespace pupitre::service
