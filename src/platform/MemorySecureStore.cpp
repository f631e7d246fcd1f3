/*
 * Keeps secrets in a map and does the work in tasks posted to the loop, so callbacks run after the
 * call has returned. The tasks copy their arguments but hold a plain pointer to the store, which
 * must outlive them.
 */
#include "platform/MemorySecureStore.h"

namespace pupitre {

void MemorySecureStore::get(const std::string& name, std::function<void(std::optional<std::string>)> done) {
    loop_.post([this, name, done] {
        auto it = secrets.find(name);
        done(it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second));
    });
}

void MemorySecureStore::put(const std::string& name, const std::string& secret, std::function<void(bool)> done) {
    loop_.post([this, name, secret, done] {
        secrets[name] = secret;
        if (done) done(true);
    });
}

// Removing an unknown name also reports true.
void MemorySecureStore::remove(const std::string& name, std::function<void(bool)> done) {
    loop_.post([this, name, done] {
        secrets.erase(name);
        if (done) done(true);
    });
}

} // namespace pupitre
