#pragma once

#include "engine/Sequence.h"

#include <pugixml.hpp>

#include <string>

namespace pupitre {

// The command groups and records that the home-automation screens hand the engine.
class DomoticsCommands {
public:
    // The command group of a button (`TpCmd` "1" to "5") of a module group; absent when the
    // group has none of that code.
    static Sequence groupCommand(pugi::xml_node commandGroups, const std::string& groupKey, const std::string& code);
    // A scene's command: the room's `KMdlIR` then `PltPr`, then the scene's own fields; absent
    // when the scene has no command.
    static Sequence sceneCommand(pugi::xml_node settings, pugi::xml_node scene);
    // A dimmer's command ("PLUS", "MOINS", "ON", "OFF"): the settings' common fields in their
    // order, then the dimmer's own fields; absent when the settings have no such dimmer.
    static Sequence dimmerCommand(pugi::xml_node settings, const std::string& dimmer);
};

} // namespace pupitre
