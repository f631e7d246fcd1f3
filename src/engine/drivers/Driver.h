#pragma once

#include "engine/StepEnd.h"

#include <pugixml.hpp>

namespace pupitre {

class Emetteur;

// The encoding of one driver family: what the engine prepares before a step and what it puts
// on the wire for one command record.
class Driver {
public:
    virtual ~Driver() = default;
    // The driver's share of configureEmetteur: device lookup, connection settings.
    virtual void configure(Emetteur& engine, pugi::xml_node record) {}
    // Sends the record's command and calls end exactly once, when the step is over.
    virtual void send(Emetteur& engine, pugi::xml_node record, StepEnd end) = 0;
};

} // namespace pupitre
