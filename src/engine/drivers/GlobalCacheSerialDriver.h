#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "20": a serial port of a Global Caché unit (port 4998 plus the module number), with the
// record's end-of-line mode and framing. The step ends once the command is handed over.
class GlobalCacheSerialDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
