#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace pupitre::service {

// The files prepared for configuration downloads. A file list names them under a fresh
// unguessable folder ("cfg/<token>/"), because the panel fetches them without any identity.
// Each download belongs to one terminal (`KTerminal`) of one member, so panels downloading at
// the same time never touch each other's files: "supprFichiersCfg" closes only the calling
// terminal's downloads, and a download nobody fetches from expires. A download fetched from
// lately is live and is never taken away to make room.
class DownloadSessions {
public:
    using Clock = std::chrono::steady_clock;
    struct File {
        std::string contentType;
        std::string bytes;      // a prepared document…
        std::string sourcePath; // …or a picture of the data folder, read when fetched
    };

    // Unused this long, a download is over: a panel that gave up, or the skin pictures of a
    // panel that then chose the online service (no "supprFichiersCfg" follows those).
    static constexpr std::chrono::minutes IdleLifetime{10};
    // Fetched from within this time, a download is under way: the panel fetches its files one
    // after the other, each within its request timeout.
    static constexpr std::chrono::minutes LiveWindow{2};
    // A member's downloads held at once; past it only downloads that are not live make room.
    static constexpr std::size_t MaxPerMember = 16;

    // A new download for a terminal of the member; gives its token, or nothing when the
    // member already holds MaxPerMember live downloads. The terminal's earlier downloads
    // that are no longer live are closed.
    std::optional<std::string> open(const std::string& member, const std::string& terminal,
                                    Clock::time_point now = Clock::now());
    void add(const std::string& token, const std::string& path, File file);
    // A prepared file, nothing when its download is closed or expired; the download counts as
    // fetched from now.
    const File* find(const std::string& token, const std::string& path, Clock::time_point now = Clock::now());
    void close(const std::string& token);
    void closeTerminal(const std::string& member, const std::string& terminal);
    std::size_t count() const { return sessions_.size(); }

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

    std::map<std::string, Session> sessions_;
};

} // namespace pupitre::service
