/*
 * Keeps sessions in a map from digest to record, with a single mutex held for the whole of each
 * call, so callers on several threads see each operation as one step.
 */
#include "MemorySessionStore.h"

namespace pupitre::service {

void MemorySessionStore::create(const std::string& digest, const Record& record) {
    std::lock_guard lock(mutex_);
    // A digest already present has its record replaced.
    sessions_[digest] = record;
}

std::optional<SessionStore::Record> MemorySessionStore::find(const std::string& digest) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(digest);
    if (it == sessions_.end()) return std::nullopt;
    // Returns a copy, which stays valid once the lock is released.
    return it->second;
}

void MemorySessionStore::touch(const std::string& digest, std::int64_t usedMs) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(digest);
    // An unknown digest is ignored, so a late touch cannot bring back a removed session.
    if (it != sessions_.end()) it->second.usedMs = usedMs;
}

void MemorySessionStore::remove(const std::string& digest) {
    std::lock_guard lock(mutex_);
    sessions_.erase(digest);
}

void MemorySessionStore::removeOthers(const std::string& member, const std::string& keptDigest) {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [&](const auto& entry) { return entry.second.member == member && entry.first != keptDigest; });
}

void MemorySessionStore::removeExpired(std::int64_t usedBeforeMs, std::int64_t createdBeforeMs) {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [&](const auto& entry) {
        // Either limit is enough. With usedBeforeMs at 1000, a session last used at 999 goes and
        // one at 1000 stays.
        return entry.second.usedMs < usedBeforeMs || entry.second.createdMs < createdBeforeMs;
    });
}

} // namespace pupitre::service
