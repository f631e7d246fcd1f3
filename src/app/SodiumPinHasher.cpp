/*
 * Hashes and checks PINs with libsodium's password-hashing strings, at a cost chosen on
 * construction.
 */
#include "app/SodiumPinHasher.h"

#include <sodium.h>

namespace pupitre {

SodiumPinHasher::Cost SodiumPinHasher::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

SodiumPinHasher::Cost SodiumPinHasher::minimal() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

SodiumPinHasher::SodiumPinHasher(Cost cost) : cost_(cost) {
    // sodium_init is idempotent and safe from several threads.
    if (sodium_init() < 0) cost_ = {0, 0};
}

std::string SodiumPinHasher::hash(const std::string& pin) const {
    if (cost_.operations == 0) return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pin.data(), pin.size(), cost_.operations, cost_.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool SodiumPinHasher::verify(const std::string& hash, const std::string& pin) const {
    // The limit counts the terminating zero, so a hash text of that size or longer cannot be one
    // that hash() made.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), pin.data(), pin.size()) == 0;
}

} // namespace pupitre
