#include "IdentityCheck.h"

#include "PasswordHash.h"

#include <sodium.h>

namespace pupitre::service {

void IdentityCheck::check(const std::string& member, const std::string& pseudo, const std::string& password,
                          Done done) {
    MemberStore::Record record;
    try {
        record = members_.record(member);
    } catch (const StorageUnavailable& away) {
        done({Verdict::Unavailable, {}, away.what()});
        return;
    }
    if (record.state == MemberStore::Record::State::Broken) {
        done({Verdict::Broken, record.failedFile, {}});
        return;
    }
    bool known = record.state == MemberStore::Record::State::Found;
    CheckCache::Digest identity = cache_.identityOf(member, pseudo, password);
    CheckCache::Digest checked = cache_.recordOf(record.pseudo, record.hash);
    if (known && cache_.holds(identity, checked)) {
        done({Verdict::Accepted, {}, {}});
        return;
    }
    auto running = running_.find(identity);
    if (running != running_.end()) {
        running->second.push_back(std::move(done));
        return;
    }
    bool pseudoMatches = known && PasswordHash::sameText(record.pseudo, pseudo);
    std::string hash = known ? record.hash : members_.decoyHash();
    auto verify = [hash = std::move(hash), password = std::string(password)]() mutable {
        bool matches = PasswordHash::verify(hash, password);
        sodium_memzero(password.data(), password.size()); // the copy does not outlive its check
        return matches;
    };
    auto finished = [this, identity, checked, pseudoMatches](bool passwordMatches) {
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
    if (accepted) cache_.remember(identity, record);
    Result result{accepted ? Verdict::Accepted : Verdict::Refused, {}, {}};
    for (const Done& done : waiting) done(result);
}

} // namespace pupitre::service
