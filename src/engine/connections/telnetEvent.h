#pragma once

#include "engine/connections/CommandEvent.h"

namespace pupitre {

// A command written on a telnet-style or Global Caché connection, or a code learned by a
// Global Caché unit.
struct telnetEvent : CommandEvent {
    std::string telnetCommand;
};

using telnetListener = std::function<void(const telnetEvent&)>;

} // namespace pupitre
