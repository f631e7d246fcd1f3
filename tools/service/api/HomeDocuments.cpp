/*
 * Gives one call a steady view of a member's documents and computes the revisions that tell
 * whether they changed. Bytes, parsed document and digest of a file live together in one cached
 * entry, filled on first use. An edit goes through get, then changed, then save; until save,
 * revisions still describe the stored bytes, not the edited document. Digests shared between calls
 * are behind a mutex and spare reading files whose tag is unchanged.
 */
#include "HomeDocuments.h"

#include "ApiMessages.h"
#include "ApiReply.h"
#include "FileListRule.h"
#include "HomeKinds.h"
#include "PgStorage.h"
#include "XmlText.h"

#include <sodium.h>

namespace pupitre::service {

// An empty tag never matches, so a file the store cannot tag has its digest computed from its
// bytes.
std::optional<std::string> HomeDocuments::Digests::find(const std::string& path, const std::string& tag) {
    std::lock_guard lock(mutex_);
    auto it = byPath_.find(path);
    if (it == byPath_.end() || tag.empty() || it->second.first != tag) return std::nullopt;
    return it->second.second;
}

std::string HomeDocuments::Digests::known(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = byPath_.find(path);
    return it == byPath_.end() ? std::string() : it->second.first;
}

void HomeDocuments::Digests::keep(const std::string& path, const std::string& tag, const std::string& digest) {
    if (tag.empty()) return;
    std::lock_guard lock(mutex_);
    // Bounds the memory; forgetting everything costs only new reads, since each digest can be
    // computed again.
    if (byPath_.size() > 100000) byPath_.clear();
    byPath_[path] = {tag, digest};
}

HomeDocuments::Entry& HomeDocuments::entry(const std::string& relative) {
    Entry& found = entries_[relative];
    // The flag tells a file found absent from one not looked up yet, so an absent file is not
    // asked for again.
    if (!found.read) {
        found.bytes = member_.data().readBytes(member_.path(relative));
        found.read = true;
    }
    return found;
}

std::string HomeDocuments::fileDigest(const std::string& relative) {
    // Bytes this call already holds come first, so the revision matches what the call has seen
    // even if the store has moved on since.
    auto it = entries_.find(relative);
    if (it != entries_.end() && it->second.read) {
        Entry& found = it->second;
        if (found.digest.empty() && found.bytes) found.digest = digest(*found.bytes);
        return found.bytes ? found.digest : std::string();
    }
    if (!digests_) {
        Entry& found = entry(relative);
        return found.bytes ? (found.digest = digest(*found.bytes)) : std::string();
    }
    std::string path = member_.path(relative);
    std::optional<Storage::Version> version = member_.data().storage().readVersion(path, digests_->known(path));
    if (!version) return {};
    if (!version->bytes) {
        // The lock is released between asking for the known tag and this lookup, so another call
        // may have replaced or cleared the entry; the bytes are then read after all.
        if (std::optional<std::string> kept = digests_->find(path, version->tag)) return *kept;
        version->bytes = member_.data().readBytes(path);
        if (!version->bytes) return {};
    }
    Entry& found = entries_[relative];
    found.bytes = std::move(version->bytes);
    found.read = true;
    found.digest = digest(*found.bytes);
    digests_->keep(path, version->tag, found.digest);
    return found.digest;
}

bool HomeDocuments::has(const std::string& relative) { return entry(relative).bytes.has_value(); }

// Returns the live document of the entry, so edits stay visible to later calls of get. An absent
// file gets its root element in memory only: has still answers false until the document is saved.
pugi::xml_document& HomeDocuments::get(const std::string& relative, const std::string& root) {
    Entry& found = entry(relative);
    if (found.document) return *found.document;
    found.document = std::make_unique<pugi::xml_document>();
    if (found.bytes) {
        pugi::xml_parse_result parsed = found.document->load_buffer(found.bytes->data(), found.bytes->size(),
                                                                    pugi::parse_default, pugi::encoding_utf8);
        if (!parsed || !found.document->document_element())
            throw ApiRefusal{500, ApiKeys::Server, relative};
    } else {
        found.document->append_child(root.c_str());
    }
    return *found.document;
}

// Each changed name must have been through get, since its parsed document is what gets written.
// The first failure throws and leaves the set of changed names as it was.
void HomeDocuments::save() {
    for (const std::string& relative : changed_) {
        Entry& found = entries_.at(relative);
        std::string error;
        std::string text = Documents::storedText(*found.document);
        if (!member_.data().saveBytes(member_.path(relative), text, error))
            throw ApiRefusal{500, ApiKeys::Server, relative};
        found.bytes = std::move(text);
        found.read = true;
        // The old digest described the previous bytes; cleared, it is computed again when a
        // revision is next asked for.
        found.digest.clear();
    }
    changed_.clear();
}

std::string HomeDocuments::digest(const std::string& bytes) {
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
    char hex[sizeof out * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

std::string HomeDocuments::revision(const std::vector<std::string>& relatives) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 16);
    auto add = [&](const std::string& text) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    for (const std::string& relative : relatives) {
        std::string file = fileDigest(relative);
        // The separators keep names and digests from running together, and "absent" cannot equal a
        // digest, which is 32 hex characters. The order of the names counts, so compare only
        // revisions built from the same list.
        add(relative + "\x01" + (file.empty() ? std::string("absent") : file) + "\x01");
    }
    unsigned char out[16];
    crypto_generichash_final(&state, out, sizeof out);
    char hex[sizeof out * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

// Does nothing on other stores, where documents are read one at a time. The rows go in first
// because listing the home's documents needs "salles.xml"; listed documents without a row are then
// marked as read, hence absent.
void HomeDocuments::preload() {
    auto* database = dynamic_cast<PgStorage*>(&member_.data().storage());
    if (!database) return;
    PgConnection::Rows rows = database->run(
        "SELECT path, content FROM member_documents WHERE member_key = $1 AND path LIKE '%.xml'", {member_.key()});
    for (const auto& row : rows.rows) {
        Entry& found = entries_[row[0].value_or("")];
        // An entry read earlier in the call may already have a parsed, edited document, so its
        // bytes are left alone.
        if (found.read) continue;
        found.bytes = row[1];
        found.read = true;
    }
    // What the statement did not name is absent.
    for (const std::string& relative : homeDocuments()) entries_[relative].read = true;
}

std::vector<std::string> HomeDocuments::rooms() {
    std::vector<std::string> keys;
    for (pugi::xml_node room : get("salles.xml", "Salles").document_element().children("Salle")) {
        std::string key = XmlText::child(room, "KElement");
        if (FileListRule::isKey(key)) keys.push_back(key);
    }
    return keys;
}

std::vector<std::string> HomeDocuments::skins() {
    std::vector<std::string> keys;
    if (folders_) {
        for (const std::string& key : folders_->holding(member_.path("skins/"), "skin.xml"))
            if (FileListRule::isKey(key)) keys.push_back(key);
        return keys;
    }
    for (const std::string& file : member_.list("skins/", "skin.xml")) {
        std::size_t slash = file.find('/');
        // Keeps "1/skin.xml" as key "1" and drops "1/old/skin.xml", whose part from the first
        // slash on is not exactly "/skin.xml".
        if (slash != std::string::npos && file.substr(slash) == "/skin.xml" && FileListRule::isKey(file.substr(0, slash)))
            keys.push_back(file.substr(0, slash));
    }
    return keys;
}

std::vector<std::string> HomeDocuments::pictures(const std::string& folder) {
    if (folders_) return folders_->pictures(member_.path(folder));
    std::vector<std::string> names;
    for (const std::string& name : member_.list(folder, ".png"))
        if (name.find('/') == std::string::npos) names.push_back(name);
    return names;
}

std::vector<std::string> HomeDocuments::homeDocuments() {
    std::vector<std::string> all = HomeKinds::memberDocuments();
    for (const std::string& room : rooms()) {
        for (const auto& [document, root] : HomeKinds::roomDocuments()) all.push_back(Member::roomFolder(room) + document);
        // The scenes document is left out of the room list in HomeKinds, so it is added here once.
        all.push_back(Member::roomFolder(room) + "futronixScenes.xml");
        all.push_back(Member::roomFolder(room) + "futronixGen.xml");
    }
    for (const std::string& skin : skins()) all.push_back("skins/" + skin + "/skin.xml");
    return all;
}

std::string HomeDocuments::homeRevision() {
    // The database tags every row: one statement tells whether anything of the member changed.
    if (auto* database = dynamic_cast<PgStorage*>(&member_.data().storage())) {
        // Rows are sorted by bytes because the digest depends on their order, which must not vary
        // with the database's locale. No content is fetched.
        PgConnection::Rows rows = database->run(
            "SELECT path, revision::text || ':' || extract(epoch FROM changed_at)::text FROM member_documents "
            "WHERE member_key = $1 ORDER BY path COLLATE \"C\"",
            {member_.key()});
        std::string tags = "database\n";
        for (const auto& row : rows.rows) tags += row[0].value_or("") + "\x01" + row[1].value_or("") + "\n";
        return digest(tags) + digest(tags).substr(0, 8);
    }
    std::string pictures;
    for (const std::string& name : this->pictures("img/")) pictures += name + "\n";
    for (const std::string& skin : skins())
        for (const std::string& name : this->pictures("skins/" + skin + "/img/")) pictures += skin + "/" + name + "\n";
    // Pictures count by name: adding or removing one changes the last 8 of the 40 characters.
    return revision(homeDocuments()) + digest(pictures).substr(0, 8);
}

} // namespace pupitre::service
