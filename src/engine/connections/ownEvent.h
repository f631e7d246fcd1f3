#pragma once

#include <functional>
#include <string>

namespace pupitre {

// A command written on the OpenWebNet connection. Its type is always "AnyCommand".
struct ownEvent {
    static constexpr const char* MISC = "AnyCommand";
    std::string type = MISC;
    std::string ownCommand;
};

using ownListener = std::function<void(const ownEvent&)>;

} // namespace pupitre
