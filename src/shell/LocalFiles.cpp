/*
 * Saves and loads XML documents as UTF-8 in the platform's private storage, and appends to the
 * trace file, where a failed save is reported.
 */
#include "shell/LocalFiles.h"

#include <sstream>

namespace pupitre {

bool LocalFiles::existeFichier(const std::string& name) const { return platform_.storage().exists(name); }

void LocalFiles::ecritureFichier(const std::string& name, const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    // The declaration is written by hand because pugixml's own, turned off above, would not name
    // the encoding.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + out.str();
    if (!platform_.storage().write(name, text)) ecritureLogs("local store: cannot write " + name);
}

// A null result covers both a missing and a malformed file; callers must test it.
XmlDocument LocalFiles::lectureFichier(const std::string& name) const {
    auto bytes = platform_.storage().read(name);
    if (!bytes) return nullptr;
    auto doc = std::make_shared<pugi::xml_document>();
    if (!doc->load_buffer(bytes->data(), bytes->size(), pugi::parse_default, pugi::encoding_utf8)) return nullptr;
    return doc;
}

void LocalFiles::ecritureLogs(const std::string& text) { platform_.storage().append("traces.log", text + "\n\r"); }

} // namespace pupitre
