#pragma once

#include <string>

namespace pupitre {

// Hashes and checks the terminal's editing PIN. Only the hash is ever kept (in the terminal
// document); the composition root supplies a password-hashing implementation.
class PinHasher {
public:
    virtual ~PinHasher() = default;
    // A self-describing hash string (algorithm, parameters, salt); empty when hashing failed.
    virtual std::string hash(const std::string& pin) const = 0;
    virtual bool verify(const std::string& hash, const std::string& pin) const = 0;
};

} // namespace pupitre
