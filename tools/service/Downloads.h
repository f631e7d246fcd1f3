#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace pupitre::service {

// The files prepared for configuration downloads. A file list names them under a fresh
// unguessable folder ("cfg/<token>/"), because the panel fetches them without any identity.
// Each download belongs to one terminal (`KTerminal`) of one member, so panels downloading at
// the same time never touch each other's files: "supprFichiersCfg" closes only the calling
// terminal's downloads, and a download nobody fetches from expires. A download fetched from
// lately is live and is never taken away to make room.
class Downloads {
public:
    struct File {
        std::string contentType;
        std::string bytes;      // a prepared document…
        std::string sourcePath; // …or a picture of the store, read when fetched
    };

    // Unused this long, a download is over: a panel that gave up, or the skin pictures of a
    // panel that then chose the online service (no "supprFichiersCfg" follows those).
    static constexpr std::chrono::minutes IdleLifetime{10};
    // Fetched from within this time, a download is under way: the panel fetches its files one
    // after the other, each within its request timeout.
    static constexpr std::chrono::minutes LiveWindow{2};
    // A member's downloads held at once; past it only downloads that are not live make room.
    static constexpr std::size_t MaxPerMember = 16;

    virtual ~Downloads() = default;

    // A new download for a terminal of the member; gives its token, or nothing when the
    // member already holds MaxPerMember live downloads. The terminal's earlier downloads
    // that are no longer live are closed.
    virtual std::optional<std::string> open(const std::string& member, const std::string& terminal) = 0;
    virtual void add(const std::string& token, const std::string& path, File file) = 0;
    // A prepared file, nothing when its download is closed or expired; the download counts as
    // fetched from now.
    virtual std::optional<File> find(const std::string& token, const std::string& path) = 0;
    virtual void close(const std::string& token) = 0;
    virtual void closeTerminal(const std::string& member, const std::string& terminal) = 0;

    // 32 hexadecimal digits from the system's random source.
    static std::string newToken();
};

} // namespace pupitre::service
