#include "DownloadSessions.h"

#include <sodium.h>

namespace pupitre::service {

std::string DownloadSessions::open(const std::string& member) {
    forgetExpired();
    std::vector<std::map<std::string, Session>::iterator> own;
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
        if (it->second.member == member) own.push_back(it);
    while (own.size() >= MaxPerMember) {
        auto oldest = own.begin();
        for (auto it = own.begin(); it != own.end(); ++it)
            if ((*it)->second.opened < (*oldest)->second.opened) oldest = it;
        sessions_.erase(*oldest);
        own.erase(oldest);
    }
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    char token[sizeof random * 2 + 1];
    sodium_bin2hex(token, sizeof token, random, sizeof random);
    sessions_[token] = Session{member, std::chrono::steady_clock::now(), {}};
    return token;
}

void DownloadSessions::add(const std::string& token, const std::string& path, File file) {
    auto it = sessions_.find(token);
    if (it != sessions_.end()) it->second.files[path] = std::move(file);
}

const DownloadSessions::File* DownloadSessions::find(const std::string& token, const std::string& path) {
    forgetExpired();
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return nullptr;
    auto file = it->second.files.find(path);
    return file == it->second.files.end() ? nullptr : &file->second;
}

void DownloadSessions::closeAll(const std::string& member) {
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->second.member == member ? sessions_.erase(it) : std::next(it);
}

void DownloadSessions::forgetExpired() {
    auto now = std::chrono::steady_clock::now();
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = now - it->second.opened > Lifetime ? sessions_.erase(it) : std::next(it);
}

} // namespace pupitre::service
