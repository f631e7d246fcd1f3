#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "21": a contact closure of a Global Caché unit. A command text n greater than 1 is a pulse:
// "setstate," output ",1" now and ",0" n ms later, to the same unit, on a timer beside the
// walk; any other text is written as the state ("1" closes, "0" opens). The step ends once the
// first line is handed over.
class RelayDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
