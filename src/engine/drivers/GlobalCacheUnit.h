#pragma once

#include <pugixml.hpp>

#include <cstdint>

namespace pupitre {

class Emetteur;

// Preparing a Global Caché step ("7", "20", "21"): the unit named by `KMdlIR` in the list of
// Global Caché units becomes the current device record, and the connection of its kind points
// at it: the command port 4998 for infrared and relay units, port 4998 plus the module number
// for a serial unit.
class GlobalCacheUnit {
public:
    static void prepare(Emetteur& engine, pugi::xml_node record);
    // Points the infrared connection at a unit's command port, out of learning mode.
    static void pointInfrared(Emetteur& engine, const std::string& host);
    static std::uint16_t serialPort(pugi::xml_node unit);
};

} // namespace pupitre
