#pragma once

#include "Downloads.h"

#include <map>
#include <mutex>

namespace pupitre::service {

// The downloads of one service process, kept in memory (the data folder's store).
class DownloadSessions : public Downloads {
public:
    using Clock = std::chrono::steady_clock;

    std::optional<std::string> open(const std::string& member, const std::string& terminal) override {
        return open(member, terminal, Clock::now());
    }
    std::optional<File> find(const std::string& token, const std::string& path) override {
        return find(token, path, Clock::now());
    }
    std::optional<std::string> open(const std::string& member, const std::string& terminal, Clock::time_point now);
    std::optional<File> find(const std::string& token, const std::string& path, Clock::time_point now);
    void add(const std::string& token, const std::string& path, File file) override;
    void close(const std::string& token) override;
    void closeTerminal(const std::string& member, const std::string& terminal) override;
    std::size_t count() const;

private:
    struct Session {
        std::string member;
        std::string terminal;
        Clock::time_point used;
        std::map<std::string, File> files;
    };
    void forgetIdle(Clock::time_point now);
    // Closes the member's least recently used download that is not live; false when all are.
    bool makeRoom(const std::string& member, Clock::time_point now);

    mutable std::mutex mutex_;
    std::map<std::string, Session> sessions_;
};

} // namespace pupitre::service
