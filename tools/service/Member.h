#pragma once

#include "Answer.h"
#include "Documents.h"

#include <optional>
#include <string>
#include <vector>

namespace pupitre::service {

// The documents of one signed-in member ("<KMembre>/…") as the handlers see them.
class Member {
public:
    Member(Documents& data, std::string key) : data_(data), key_(std::move(key)) {}

    const std::string& key() const { return key_; }
    std::string path(const std::string& relative) const { return key_ + "/" + relative; }
    Documents& data() { return data_; }

    Loaded load(const std::string& relative) { return data_.load(path(relative)); }
    Loaded loadOrEmpty(const std::string& relative, const char* rootName) {
        return data_.loadOrEmpty(path(relative), rootName);
    }
    Loaded loadStored(const std::string& relative) { return data_.loadStored(path(relative)); }
    // A document served as it is (see Documents::answer).
    Answer answer(const std::string& relative) { return data_.answer(path(relative)); }
    bool save(const std::string& relative, const pugi::xml_document& document, std::string& error) {
        return data_.save(path(relative), document, error);
    }
    bool exists(const std::string& relative) { return data_.exists(path(relative)); }
    // The files under one of the member's folders ("img/") ending with `suffix`, relative to it.
    std::vector<std::string> list(const std::string& folder, const std::string& suffix) {
        return data_.storage().list(path(folder), suffix);
    }

    // The folder of a room's documents ("salles/<KSalle>/").
    static std::string roomFolder(const std::string& room) { return "salles/" + room + "/"; }
    // Nothing when `room` is one of the member's rooms; otherwise the answer to give.
    std::optional<Answer> refuseRoom(const std::string& room);

private:
    Documents& data_;
    std::string key_;
};

} // namespace pupitre::service
