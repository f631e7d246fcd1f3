#pragma once

#include "engine/StepEnd.h"

#include <pugixml.hpp>

namespace pupitre {

class Emetteur;

// The special commands of advanced actions (`Vnc` "1", `Cmprtmnt` "2"), tested before the
// record's driver: "HTTP://…" (any case) is fetched directly and not awaited, "QOR:WoL/ip/mac/port"
// sends a Wake-on-LAN packet, "QOR:RAZETATS" forgets the remembered states of the current room's
// equipment ("QOR:RAZETATS-TOUT": of every room), "EXE:…" sends nothing. Each ends the step at once.
class SpecialCommands {
public:
    static constexpr const char* StateReset = "QOR:RAZETATS";
    static constexpr const char* StateResetAllRooms = "QOR:RAZETATS-TOUT";
    // True when the record was a special command (and its step has ended).
    static bool handle(Emetteur& engine, pugi::xml_node record, StepEnd end);
};

} // namespace pupitre
