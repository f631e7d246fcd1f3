/*
 * Chooses between dropping a write unanswered, refusing it through the loop and storing it;
 * silentWrites wins over refuseWrites.
 */
#include "MemorySecureStore.h"

namespace pupitre::test {

void MemorySecureStore::put(const std::string& name, const std::string& secret, std::function<void(bool)> done) {
    if (silentWrites) return;
    if (!refuseWrites) {
        pupitre::MemorySecureStore::put(name, secret, std::move(done));
        return;
    }
    loop_.post([done] {
        if (done) done(false);
    });
}

} // namespace pupitre::test
