/*
 * Turns a sign-in, and the stored record it was checked against, into two keyed BLAKE2b digests
 * and keeps a bounded table from the first to the second, each entry with an expiry. A caller
 * computes both digests, asks holds() and, once a full check has passed, calls remember(). The
 * table has no lock of its own, so calls that touch it must not overlap.
 */
#include "CheckCache.h"

#include <algorithm>
#include <cstring>

namespace pupitre::service {

namespace {

// Length-prefixed parts, so that ("ab", "c") and ("a", "bc") never hash alike.
void appendPart(std::string& out, const std::string& part) {
    std::uint64_t size = part.size();
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += part;
}

} // namespace

CheckCache::CheckCache() { crypto_generichash_keygen(key_.data()); }

CheckCache::Digest CheckCache::keyed(const std::string& text) const {
    Digest digest;
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       key_.data(), key_.size());
    return digest;
}

CheckCache::Digest CheckCache::identityOf(const std::string& member, const std::string& pseudo,
                                          const std::string& password) const {
    // The leading word keeps identity digests apart from record digests, which are made with the
    // same key.
    std::string parts = "identity";
    appendPart(parts, member);
    appendPart(parts, pseudo);
    appendPart(parts, password);
    Digest digest = keyed(parts);
    sodium_memzero(parts.data(), parts.size());
    return digest;
}

CheckCache::Digest CheckCache::recordOf(const std::string& storedPseudo, const std::string& storedHash) const {
    std::string parts = "record";
    appendPart(parts, storedPseudo);
    appendPart(parts, storedHash);
    return keyed(parts);
}

std::size_t CheckCache::DigestHash::operator()(const Digest& digest) const {
    std::size_t value;
    std::memcpy(&value, digest.data(), sizeof value); // already a keyed hash
    return value;
}

bool CheckCache::holds(const Digest& identity, const Digest& record, Clock::time_point now) {
    auto it = entries_.find(identity);
    if (it == entries_.end()) return false;
    // The expiry instant itself no longer counts: an entry remembered at 10:00:00 fails from
    // 10:03:00 on.
    bool current = now < it->second.expires &&
                   sodium_memcmp(it->second.record.data(), record.data(), record.size()) == 0;
    if (!current) entries_.erase(it);
    return current;
}

void CheckCache::remember(const Digest& identity, const Digest& record, Clock::time_point now) {
    // Renewing an identity already in the table needs no room, so a full table evicts nothing for
    // it.
    if (entries_.size() >= MaxEntries && !entries_.count(identity)) makeRoom(now);
    entries_[identity] = Entry{record, now + Lifetime};
}

void CheckCache::makeRoom(Clock::time_point now) {
    // holds() drops a stale entry only when its identity is asked for again; the others stay until
    // this sweep.
    std::erase_if(entries_, [now](const auto& entry) { return entry.second.expires <= now; });
    if (entries_.size() < MaxEntries) return;
    // Still full of live entries: the one closest to expiry goes.
    auto soonest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.expires < b.second.expires;
    });
    entries_.erase(soonest);
}

} // namespace pupitre::service
