#pragma once

#include <string>

namespace pupitre {

// What the IR code tools do with a Global Caché infrared code.
class GCCode {
public:
    // The code with the leftmost match of the engine's `regexGCsendir` removed, ignoring case:
    // a "sendir,m:c," prefix (one-digit module and connector) or a single CR or LF, whichever
    // comes first. The engine puts the unit's own "sendir,m:c," in front when it sends.
    static std::string withoutPrefix(const std::string& code);
};

} // namespace pupitre
