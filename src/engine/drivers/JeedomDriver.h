#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "25": a Jeedom controller; the HTTP driver without `URL`, without authorization and with the
// HTTP client's default idle timeout.
class JeedomDriver : public Driver {
public:
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
