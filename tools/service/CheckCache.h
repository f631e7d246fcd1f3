#pragma once

#include <sodium.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace pupitre::service {

// The sign-in checks that passed lately. The panel sends the password with every request,
// so a passed Argon2id check is remembered for a few minutes under a keyed hash of member,
// user name and password (the key is drawn at start, the password itself is never kept),
// together with a digest of the identity record it was checked against: once the record
// changes (a new password), the entry no longer counts.
class CheckCache {
public:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::minutes Lifetime{3};
    static constexpr std::size_t MaxEntries = 4096;

    CheckCache();

    Digest identityOf(const std::string& member, const std::string& pseudo, const std::string& password) const;
    Digest recordOf(const std::string& storedPseudo, const std::string& storedHash) const;

    // True when this identity passed against this very record within the lifetime; an entry
    // for an older record is dropped.
    bool holds(const Digest& identity, const Digest& record, Clock::time_point now = Clock::now());
    void remember(const Digest& identity, const Digest& record, Clock::time_point now = Clock::now());
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Digest record;
        Clock::time_point expires;
    };
    struct DigestHash {
        std::size_t operator()(const Digest& digest) const;
    };
    Digest keyed(const std::string& text) const;
    void makeRoom(Clock::time_point now);

    std::array<unsigned char, crypto_generichash_KEYBYTES> key_;
    std::unordered_map<Digest, Entry, DigestHash> entries_;
};

} // namespace pupitre::service
