#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "28": the command text as one UDP datagram to EventGhost: to the host and port of `URL`
// ("host:port") when it has one, otherwise to the profile's EventGhost address and port. The
// step ends at once.
class EventGhostDriver : public Driver {
public:
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
