#pragma once

#include <pugixml.hpp>

#include <string>

namespace pupitre {

class Emetteur;

// What the IR code tools do with a Global Caché infrared code.
class GCCode {
public:
    // The code with the leftmost match of the engine's `regexGCsendir` removed, ignoring case:
    // a "sendir,m:c," prefix (one-digit module and connector) or a single CR or LF, whichever
    // comes first. The engine puts the unit's own "sendir,m:c," in front when it sends.
    static std::string sansPrefixe(const std::string& code);

    // Sends the code once through the action's own driver and unit: a copy of the action's
    // command record with the code as its `Cd_IR`, as a single command (no press feedback). The
    // record itself is left as it was. Nothing is sent while the engine serves a press or
    // without a record.
    static void tester(Emetteur& engine, pugi::xml_node record, const std::string& code);
};

} // namespace pupitre
