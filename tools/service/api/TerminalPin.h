#pragma once

#include "ApiReply.h"
#include <pugixml.hpp>

#include <string>

namespace pupitre::service {

// The terminal's editing PIN as the configurator handles it: only ever its hash is stored, the
// hash never leaves the service through the API, and a record's ordinary changes keep it.
class TerminalPin {
public:
    // The terminal document's element that holds the hash.
    static constexpr const char* Element = "PINVerrou";
    // What a terminal record shows in its place: "1" when a PIN is set, else "0".
    static constexpr const char* Shown = "pinSet";

    static void hide(Json& record);
    // Drops what a change may not set through the record itself.
    static void strip(Json& fields);
    // 4 to 8 digits.
    static bool wellFormed(const std::string& pin);
    // Sets the terminal's PIN, or clears it when the PIN is empty; false when hashing failed.
    static bool apply(pugi::xml_node terminal, const std::string& pin);
};

} // namespace pupitre::service
