#pragma once

#include "platform/Loop.h"
#include "platform/SecureStore.h"

#include <map>

namespace pupitre::test {

// The protected store in memory; answers on the next loop turn, like the real one.
class MemorySecureStore : public SecureStore {
public:
    explicit MemorySecureStore(Loop& loop) : loop_(loop) {}
    void get(const std::string& name, std::function<void(std::optional<std::string>)> done) override;
    void put(const std::string& name, const std::string& secret, std::function<void(bool)> done) override;
    void remove(const std::string& name, std::function<void(bool)> done) override;

    std::map<std::string, std::string> secrets;

private:
    Loop& loop_;
};

} // namespace pupitre::test
