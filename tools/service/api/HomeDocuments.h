#pragma once

#include "Member.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pupitre::service {

// The member's documents as one API call sees them: each read once, as stored (placeholders
// kept), an absent one as an empty document with its root; the revision of any set of them;
// and the ones the call changed, written together at the end.
class HomeDocuments {
public:
    explicit HomeDocuments(Member& member) : member_(member) {}

    // Throws ApiRefusal (500) when a stored document is not well-formed.
    pugi::xml_document& get(const std::string& relative, const std::string& root);
    bool has(const std::string& relative);
    // Marks a document as changed: it is written by `save`.
    void changed(const std::string& relative) { changed_.insert(relative); }
    // Writes the changed documents; throws ApiRefusal (500) when one cannot be written.
    void save();

    // A digest of the bytes of these documents (an absent one counts as absent).
    std::string revision(const std::vector<std::string>& relatives);
    // Every document of the home: the member's, each room's and each skin's, and the names of
    // the pictures.
    std::vector<std::string> homeDocuments();
    std::string homeRevision();

    // The member's rooms, from "salles.xml".
    std::vector<std::string> rooms();
    std::vector<std::string> skins();
    Member& member() { return member_; }

    static std::string digest(const std::string& bytes);

private:
    struct Entry {
        std::optional<std::string> bytes;
        std::unique_ptr<pugi::xml_document> document;
    };
    Entry& entry(const std::string& relative);

    Member& member_;
    std::map<std::string, Entry> entries_;
    std::set<std::string> changed_;
};

} // namespace pupitre::service
