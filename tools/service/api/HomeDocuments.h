#pragma once

#include "Member.h"
#include "PictureFolders.h"

#include <map>
#include <memory>
#include <mutex>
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
    // The digests of files by the store's tag of them, shared by the calls: a revision needs
    // the bytes only of what changed since.
    class Digests {
    public:
        std::optional<std::string> find(const std::string& path, const std::string& tag);
        std::string known(const std::string& path);
        void keep(const std::string& path, const std::string& tag, const std::string& digest);

    private:
        std::mutex mutex_;
        std::map<std::string, std::pair<std::string, std::string>> byPath_; // tag, digest
    };

    explicit HomeDocuments(Member& member, Digests* digests = nullptr, PictureFolders* folders = nullptr)
        : member_(member), digests_(digests), folders_(folders) {}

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
    // Reads every document of the member at once where the store can (one statement on the
    // database), so building the whole home costs no statement per document.
    void preload();

    // The member's rooms, from "salles.xml".
    std::vector<std::string> rooms();
    std::vector<std::string> skins();
    // The pictures right in one of the member's folders ("img/", "skins/1/img/").
    std::vector<std::string> pictures(const std::string& folder);
    Member& member() { return member_; }

    static std::string digest(const std::string& bytes);

private:
    struct Entry {
        std::optional<std::string> bytes;
        std::unique_ptr<pugi::xml_document> document;
        bool read = false;
        std::string digest; // of the bytes, once known
    };
    Entry& entry(const std::string& relative);
    // The digest of a file's bytes ("" when absent), from the shared digests when its tag is known.
    std::string fileDigest(const std::string& relative);

    Member& member_;
    Digests* digests_;
    PictureFolders* folders_;
    std::map<std::string, Entry> entries_;
    std::set<std::string> changed_;
};

} // namespace pupitre::service
