#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pupitre::service {

// The files prepared for one configuration download. A file list names them under a fresh
// unguessable folder ("cfg/<token>/"), because the panel fetches them without any identity;
// "supprFichiersCfg" (or age) removes them.
class DownloadSessions {
public:
    struct File {
        std::string contentType;
        std::string bytes;      // a prepared document…
        std::string sourcePath; // …or a picture of the data folder, read when fetched
    };

    static constexpr std::size_t MaxPerMember = 4;
    static constexpr std::chrono::minutes Lifetime{60};

    // A new session of the member; gives its token.
    std::string open(const std::string& member);
    void add(const std::string& token, const std::string& path, File file);
    const File* find(const std::string& token, const std::string& path);
    void closeAll(const std::string& member);

private:
    struct Session {
        std::string member;
        std::chrono::steady_clock::time_point opened;
        std::map<std::string, File> files;
    };
    void forgetExpired();

    std::map<std::string, Session> sessions_;
};

} // namespace pupitre::service
