#include "MemberStore.h"

#include "FileListRule.h"
#include "PasswordHash.h"
#include "XmlText.h"

#include <sodium.h>

namespace pupitre::service {

MemberStore::MemberStore(Documents& data) : data_(data) {
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    decoyHash_ = PasswordHash::hash(std::string(reinterpret_cast<char*>(random), sizeof random));
}

MemberStore::Record MemberStore::record(const std::string& member) {
    Record result;
    if (!FileListRule::isKey(member)) return result;
    // One read: a missing record is an unknown member.
    std::optional<std::string> bytes = data_.readBytes(recordPath(member));
    if (!bytes) return result;
    Loaded stored = Documents::parseStored(recordPath(member), *bytes);
    if (!stored.ok()) {
        result.state = Record::State::Broken;
        result.failedFile = stored.failedFile;
        return result;
    }
    result.state = Record::State::Found;
    result.pseudo = XmlText::child(stored.root(), "Pseudo");
    result.hash = XmlText::child(stored.root(), "Empreinte");
    return result;
}

bool MemberStore::setPassword(const std::string& member, const std::string& password, std::string& error) {
    if (!FileListRule::isKey(member) || !data_.exists(member + "/profil.xml")) {
        error = "no such member";
        return false;
    }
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
