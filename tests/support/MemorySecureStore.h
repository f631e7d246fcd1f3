#pragma once

#include "platform/MemorySecureStore.h"

namespace pupitre::test {

// The in-memory protected store, which a test can make refuse every write (a keyring that is
// locked, missing or declined by the user) or never answer one (a keyring dialog left open).
class MemorySecureStore : public pupitre::MemorySecureStore {
public:
    using pupitre::MemorySecureStore::MemorySecureStore;
    void put(const std::string& name, const std::string& secret, std::function<void(bool)> done) override;

    bool refuseWrites = false;
    bool silentWrites = false;
};

} // namespace pupitre::test
