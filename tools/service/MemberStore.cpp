/*
 * Reads and updates identity records, and keeps parsed ones so that an unchanged file is not
 * parsed again. record sends the store the tag it last saw and gets back nothing, a version
 * without bytes, or new bytes to parse. setPassword saves through Documents and leaves read_
 * alone, so record relies on the saved file getting a new tag to show the new hash.
 */
#include "MemberStore.h"

#include "FileListRule.h"
#include "PasswordHash.h"
#include "XmlText.h"

#include <sodium.h>

namespace pupitre::service {

// libsodium must be initialised before a store is built, since the constructor draws random bytes
// and hashes them.
MemberStore::MemberStore(Documents& data) : data_(data) {
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    decoyHash_ = PasswordHash::hash(std::string(reinterpret_cast<char*>(random), sizeof random));
}

MemberStore::Record MemberStore::record(const std::string& member) {
    Record result;
    if (!FileListRule::isKey(member)) return result;
    std::optional<Read> known;
    {
        // The entry is copied out so that the lock is not held during the storage read, and
        // another thread clearing read_ meanwhile does no harm.
        std::lock_guard lock(readMutex_);
        auto found = read_.find(member);
        if (found != read_.end()) known = found->second;
    }
    // One read, skipped while the store's tag of the record is unchanged; a missing record is
    // an unknown member.
    std::optional<Storage::Version> version =
        data_.storage().readVersion(recordPath(member), known ? known->tag : std::string());
    if (!version) return result;
    if (!version->bytes && known) return known->record;
    if (!version->bytes) return result;
    Loaded stored = Documents::parseStored(recordPath(member), *version->bytes);
    if (!stored.ok()) {
        result.state = Record::State::Broken;
        result.failedFile = recordPath(member);
        return result;
    }
    result.state = Record::State::Found;
    result.pseudo = XmlText::child(stored.root(), "Pseudo");
    result.hash = XmlText::child(stored.root(), "Empreinte");
    if (!version->tag.empty()) {
        std::lock_guard lock(readMutex_);
        // A full map is emptied whole: with 4096 entries held, the next record stored leaves just
        // one. The cost is some extra reads.
        if (read_.size() >= MaxRead) read_.clear();
        read_[member] = Read{version->tag, result};
    }
    return result;
}

bool MemberStore::setPassword(const std::string& member, const std::string& password, std::string& error) {
    if (!FileListRule::isKey(member) || !data_.exists(member + "/profil.xml")) {
        error = "no such member";
        return false;
    }
    // Only a missing record starts blank; one that exists but cannot be read stops the change
    // instead of being overwritten.
    Loaded record = data_.exists(recordPath(member)) ? data_.loadStored(recordPath(member)) : Loaded{};
    if (!record.ok()) {
        error = "cannot read " + record.failedFile;
        return false;
    }
    pugi::xml_node root = record.root();
    if (!root) {
        root = XmlText::newRoot(record.document, "Identite");
        Loaded profile = data_.loadStored(member + "/profil.xml");
        XmlText::setChild(root, "Pseudo", XmlText::child(profile.root(), "Pseudo"));
    }
    std::string hashed = PasswordHash::hash(password);
    if (hashed.empty()) {
        error = "cannot hash the password";
        return false;
    }
    XmlText::setChild(root, "Empreinte", hashed);
    return data_.save(recordPath(member), record.document, error);
}

} // namespace pupitre::service
