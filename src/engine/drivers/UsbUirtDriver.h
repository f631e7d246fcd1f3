#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "0": a USB-UIRT behind its network bridge (the profile's address and port): the command
// text, "#" and the repeat count `Rpttn`. The step ends once the line is handed over.
class UsbUirtDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
