#pragma once

#include "shell/PinHasher.h"

#include <cstddef>

namespace pupitre {

// Argon2id through libsodium. The work factors go into the hash string, so a check always uses
// the factors the PIN was hashed with; tests hash with the smallest ones to stay fast.
class SodiumPinHasher : public PinHasher {
public:
    struct Cost {
        unsigned long long operations;
        std::size_t memory;
    };
    static Cost interactive();
    static Cost minimal();

    explicit SodiumPinHasher(Cost cost = interactive());

    std::string hash(const std::string& pin) const override;
    bool verify(const std::string& hash, const std::string& pin) const override;

private:
    Cost cost_;
};

} // namespace pupitre
