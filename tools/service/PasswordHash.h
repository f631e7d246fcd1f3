#pragma once

#include <string>

namespace pupitre::service {

// Member passwords are kept only as salted Argon2id hashes (libsodium's crypto_pwhash_str),
// and compared by the library in constant time.
class PasswordHash {
public:
    // False when libsodium cannot start (no random source).
    static bool initialise();
    // "" when hashing fails (out of memory).
    static std::string hash(const std::string& password);
    static bool verify(const std::string& storedHash, const std::string& password);
    // Equality of two texts in a time that does not depend on where they differ.
    static bool sameText(const std::string& a, const std::string& b);
};

} // namespace pupitre::service
