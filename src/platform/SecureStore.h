#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pupitre {

// The platform's protected per-application store (a keystore, never a plain file).
// Operations complete asynchronously, on a later turn of the loop.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual void get(const std::string& name, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void put(const std::string& name, const std::string& secret, std::function<void(bool ok)> done) = 0;
    virtual void remove(const std::string& name, std::function<void(bool ok)> done) = 0;
};

} // namespace pupitre
