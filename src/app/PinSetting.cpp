/*
 * Edits the PIN element of the stored terminal document: read, parse, replace the hash, write
 * back. Each step that fails returns its message before the write, so the stored document keeps
 * its former PIN until a complete new text is ready.
 */
#include "app/PinSetting.h"

#include "shell/EditingLock.h"

#include <pugixml.hpp>

#include <sstream>

namespace pupitre {

std::string PinSetting::apply(Storage& storage, const PinHasher& hasher, const std::string& pin) {
    if (!pin.empty() && !EditingLock::wellFormed(pin)) return "a PIN is 4 to 8 digits";
    std::optional<std::string> text = storage.read(TerminalFile);
    if (!text) return "this panel keeps no terminal yet: sign in and choose one first";
    pugi::xml_document document;
    if (!document.load_buffer(text->data(), text->size())) return std::string(TerminalFile) + " cannot be read";
    pugi::xml_node terminal = document.document_element();
    // The old element goes first in both cases: clearing needs nothing more, and setting then
    // appends the new one without leaving two.
    terminal.remove_child("PINVerrou");
    if (!pin.empty()) {
        std::string hash = hasher.hash(pin);
        if (hash.empty()) return "the PIN could not be hashed";
        terminal.append_child("PINVerrou").text().set(hash.c_str());
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    if (!storage.write(TerminalFile, out.str())) return std::string(TerminalFile) + " could not be written";
    return "";
}

} // namespace pupitre
