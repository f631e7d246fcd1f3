#pragma once

#include "platform/Loop.h"
#include "platform/SecureStore.h"

#include <map>

namespace pupitre {

// A protected store that keeps its secrets in memory for the run only: for a demonstration or
// a test, which must neither leave a password in the keyring of whoever runs it nor depend on
// one being there. It answers on the next loop turn, like the platform's keystore.
class MemorySecureStore : public SecureStore {
public:
    explicit MemorySecureStore(Loop& loop) : loop_(loop) {}
    void get(const std::string& name, std::function<void(std::optional<std::string>)> done) override;
    void put(const std::string& name, const std::string& secret, std::function<void(bool)> done) override;
    void remove(const std::string& name, std::function<void(bool)> done) override;

    std::map<std::string, std::string> secrets;

protected:
    Loop& loop_;
};

} // namespace pupitre
