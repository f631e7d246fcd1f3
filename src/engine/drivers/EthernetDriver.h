#pragma once

#include "engine/drivers/Driver.h"

namespace pupitre {

// "4": RS232 via Ethernet: the command text to host `URL`, port `RS232Prt`, with the end-of-line
// mode `RS232CR` and text framing when `RS232Ncdng` is "0" (ISCP frames otherwise). The step
// ends once the command is handed over.
class EthernetDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;
};

} // namespace pupitre
