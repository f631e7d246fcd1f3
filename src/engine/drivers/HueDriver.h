#pragma once

#include "engine/drivers/Driver.h"

#include <string>

namespace pupitre {

// "26": a Philips Hue bridge. Requests go to "http://" bridge "/api/" user name and the command
// text; a `JSON` body makes it a PUT, with relative brightness read from the light's
// `state.bri`. The step ends on the answer or the failure of the command request.
class HueDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;

    static std::string base(pugi::xml_node bridge);
};

} // namespace pupitre
