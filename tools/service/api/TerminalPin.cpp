/*
 * Keeps the stored PIN hash out of the records shown and the changes accepted, leaving apply as
 * the one place here that writes or removes it.
 */
#include "TerminalPin.h"

#include "PasswordHash.h"

#include <algorithm>

namespace pupitre::service {

void TerminalPin::hide(Json& record) {
    // Read before the erase; a missing, non-string or empty member counts as no PIN.
    bool set = record.contains(Element) && record[Element].is_string() && !record[Element].get<std::string>().empty();
    record.erase(Element);
    record[Shown] = set ? "1" : "0";
}

void TerminalPin::strip(Json& fields) {
    fields.erase(Element);
    fields.erase(Shown);
}

bool TerminalPin::wellFormed(const std::string& pin) {
    return pin.size() >= 4 && pin.size() <= 8 && std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool TerminalPin::apply(pugi::xml_node terminal, const std::string& pin) {
    if (pin.empty()) {
        terminal.remove_child(Element);
        return true;
    }
    std::string hash = PasswordHash::hash(pin);
    // Nothing has been touched yet, so an earlier hash stays.
    if (hash.empty()) return false;
    pugi::xml_node node = terminal.child(Element);
    if (!node) node = terminal.append_child(Element);
    node.text().set(hash.c_str());
    return true;
}

} // namespace pupitre::service
