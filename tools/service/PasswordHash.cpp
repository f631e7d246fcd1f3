/*
 * Wraps libsodium's password hashing and a comparison of texts through their digests; initialise
 * must succeed before the rest is used.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace pupitre::service {

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, so repeated
// calls succeed.
bool PasswordHash::initialise() { return sodium_init() >= 0; }

// Each call draws a new salt, so one password gives different strings and only verify can match
// them.
std::string PasswordHash::hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return out;
}

bool PasswordHash::verify(const std::string& storedHash, const std::string& password) {
    // The constant counts the terminating zero: at 128 bytes, a stored hash has at most 127
    // characters.
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHash::sameText(const std::string& a, const std::string& b) {
    // Digests of equal length let sodium_memcmp compare without leaking the texts' lengths.
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

} // namespace pupitre::service
