#pragma once

#include "Documents.h"

#include <map>
#include <mutex>
#include <string>

namespace pupitre::service {

// The members' identity records ("<KMembre>/identite.xml": `Pseudo` and the password hash
// `Empreinte`).
class MemberStore {
public:
    explicit MemberStore(Documents& data);

    struct Record {
        enum class State { Unknown, Found, Broken } state = State::Unknown;
        std::string pseudo;
        std::string hash;
        std::string failedFile; // with Broken: the record that could not be read
    };
    // The record of a member key; Unknown for a key that is not a safe key or has no record.
    // Any thread.
    Record record(const std::string& member);
    // A hash of a random password, checked in place of an unknown member's so that a refusal
    // takes about the same time whether the member exists or not.
    const std::string& decoyHash() const { return decoyHash_; }

    // Replaces a member's password hash; the member folder must exist.
    bool setPassword(const std::string& member, const std::string& password, std::string& error);

    static std::string recordPath(const std::string& member) { return member + "/identite.xml"; }

private:
    // A record as last read, by the store's tag of its file.
    struct Read {
        std::string tag;
        Record record;
    };
    static constexpr std::size_t MaxRead = 4096;

    Documents& data_;
    std::string decoyHash_;
    std::mutex readMutex_;
    std::map<std::string, Read> read_;
};

} // namespace pupitre::service
