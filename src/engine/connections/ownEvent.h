#pragma once

#include "engine/connections/CommandEvent.h"

namespace pupitre {

// A command written on the OpenWebNet connection.
struct ownEvent : CommandEvent {
    std::string ownCommand;
};

using ownListener = std::function<void(const ownEvent&)>;

} // namespace pupitre
