#pragma once

#include "platform/Storage.h"
#include "shell/PinHasher.h"

#include <string>

namespace pupitre {

// `pupitre --set-pin`: sets, changes or clears the editing PIN of the terminal kept in the local
// copy ("monTerminal.xml"). Only the hash is written; an empty PIN clears it.
class PinSetting {
public:
    static constexpr const char* TerminalFile = "monTerminal.xml";

    // "" when done, otherwise what went wrong, for the user.
    static std::string apply(Storage& storage, const PinHasher& hasher, const std::string& pin);
};

} // namespace pupitre
