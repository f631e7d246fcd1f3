/*
 * Keeps prepared downloads in memory, keyed by a random token. open() creates a session, add()
 * fills it, and find() hands out files and renews its time of use; sessions end by closing, by
 * idling or to make room for another. The public methods that touch the map take the mutex, and
 * forgetIdle() and makeRoom() rely on their caller holding it.
 */
#include "DownloadSessions.h"

#include <sodium.h>

namespace pupitre::service {

std::string Downloads::newToken() {
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    // 16 random bytes give 32 digits, plus one place for the terminating zero.
    char token[sizeof random * 2 + 1];
    sodium_bin2hex(token, sizeof token, random, sizeof random);
    return token;
}

std::optional<std::string> DownloadSessions::open(const std::string& member, const std::string& terminal,
                                                  Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    forgetIdle(now);
    std::size_t held = 0;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        const Session& session = it->second;
        bool sameTerminal = session.member == member && session.terminal == terminal;
        // A terminal that starts again after 3 minutes without a fetch loses its old download;
        // after 1 minute it keeps it, and that one still counts towards the limit.
        if (sameTerminal && now - session.used > LiveWindow) {
            it = sessions_.erase(it);
            continue;
        }
        if (session.member == member) ++held;
        ++it;
    }
    // Freeing one place is enough: each open adds one session under the lock, so a member never
    // holds more than 16.
    if (held >= MaxPerMember && !makeRoom(member, now)) return std::nullopt;
    std::string token = newToken();
    // The time of use starts at now, so a new download is live before its first fetch.
    sessions_[token] = Session{member, terminal, now, {}};
    return token;
}

void DownloadSessions::add(const std::string& token, const std::string& path, File file) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(token);
    // Files for a closed or expired token are dropped silently, and a repeated path replaces the
    // earlier file.
    if (it != sessions_.end()) it->second.files[path] = std::move(file);
}

std::optional<Downloads::File> DownloadSessions::find(const std::string& token, const std::string& path,
                                                      Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    forgetIdle(now);
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return std::nullopt;
    auto file = it->second.files.find(path);
    if (file == it->second.files.end()) return std::nullopt;
    // Only a successful fetch renews the session; asking for an unknown path does not prolong it.
    it->second.used = now;
    return file->second;
}

void DownloadSessions::close(const std::string& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(token);
}

void DownloadSessions::closeTerminal(const std::string& member, const std::string& terminal) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(sessions_, [&](const auto& entry) {
        return entry.second.member == member && entry.second.terminal == terminal;
    });
}

std::size_t DownloadSessions::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_.size();
}

void DownloadSessions::forgetIdle(Clock::time_point now) {
    std::erase_if(sessions_, [now](const auto& entry) { return now - entry.second.used > IdleLifetime; });
}

// Picks the longest unused session among the member's own that are past the live window. Other
// members' sessions are never touched.
bool DownloadSessions::makeRoom(const std::string& member, Clock::time_point now) {
    auto oldest = sessions_.end();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
        const Session& session = it->second;
        if (session.member != member || now - session.used <= LiveWindow) continue;
        if (oldest == sessions_.end() || session.used < oldest->second.used) oldest = it;
    }
    if (oldest == sessions_.end()) return false;
    sessions_.erase(oldest);
    return true;
}

} // namespace pupitre::service
