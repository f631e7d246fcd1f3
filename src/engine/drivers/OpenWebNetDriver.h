#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "17": an OpenWebNet frame to the gateway of the profile. On an open command channel the frame
// is written and the step ends at once; otherwise the step lasts while the channel opens (a
// bounded handshake) and ends when the frame is written or the gateway is let go (refused
// channel or password, unsupported authentication, no answer in time), the failure traced.
class OpenWebNetDriver : public Driver {
public:
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
