#pragma once

#include <functional>
#include <string>

namespace pupitre {

// A command written on a telnet-style or Global Caché connection, or a code learned by a
// Global Caché unit. Its type is always "AnyCommand".
struct telnetEvent {
    static constexpr const char* MISC = "AnyCommand";
    std::string type = MISC;
    std::string telnetCommand;
};

using telnetListener = std::function<void(const telnetEvent&)>;

} // namespace pupitre
