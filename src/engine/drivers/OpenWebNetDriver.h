#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "17": an OpenWebNet frame to the gateway of the profile. The step ends once the frame is
// handed over (it goes out when the command channel is open).
class OpenWebNetDriver : public Driver {
public:
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
