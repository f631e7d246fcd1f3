#include "HomeDocuments.h"

#include "ApiMessages.h"
#include "ApiReply.h"
#include "FileListRule.h"
#include "HomeKinds.h"
#include "XmlText.h"

#include <sodium.h>

namespace pupitre::service {

HomeDocuments::Entry& HomeDocuments::entry(const std::string& relative) {
    auto it = entries_.find(relative);
    if (it != entries_.end()) return it->second;
    Entry& made = entries_[relative];
    made.bytes = member_.data().readBytes(member_.path(relative));
    return made;
}

bool HomeDocuments::has(const std::string& relative) { return entry(relative).bytes.has_value(); }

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

void HomeDocuments::save() {
    for (const std::string& relative : changed_) {
        Entry& found = entries_.at(relative);
        std::string error;
        std::string text = Documents::storedText(*found.document);
        if (!member_.data().saveBytes(member_.path(relative), text, error))
            throw ApiRefusal{500, ApiKeys::Server, relative};
        found.bytes = std::move(text);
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
        Entry& found = entry(relative);
        add(relative);
        add(found.bytes ? "\x01" + std::to_string(found.bytes->size()) + "\x01" : std::string("\x02"));
        if (found.bytes) add(*found.bytes);
    }
    unsigned char out[16];
    crypto_generichash_final(&state, out, sizeof out);
    char hex[sizeof out * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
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
    for (const std::string& file : member_.list("skins/", "skin.xml")) {
        std::size_t slash = file.find('/');
        if (slash != std::string::npos && file.substr(slash) == "/skin.xml" && FileListRule::isKey(file.substr(0, slash)))
            keys.push_back(file.substr(0, slash));
    }
    return keys;
}

std::vector<std::string> HomeDocuments::homeDocuments() {
    std::vector<std::string> all = HomeKinds::memberDocuments();
    for (const std::string& room : rooms()) {
        for (const auto& [document, root] : HomeKinds::roomDocuments()) all.push_back(Member::roomFolder(room) + document);
        all.push_back(Member::roomFolder(room) + "futronixScenes.xml");
        all.push_back(Member::roomFolder(room) + "futronixGen.xml");
    }
    for (const std::string& skin : skins()) all.push_back("skins/" + skin + "/skin.xml");
    return all;
}

std::string HomeDocuments::homeRevision() {
    std::string pictures;
    for (const std::string& name : member_.list("img/", ".png")) pictures += name + "\n";
    for (const std::string& skin : skins())
        for (const std::string& name : member_.list("skins/" + skin + "/img/", ".png")) pictures += skin + "/" + name + "\n";
    return revision(homeDocuments()) + digest(pictures).substr(0, 8);
}

} // namespace pupitre::service
