#pragma once

#include "engine/drivers/Driver.h"

#include <string>

namespace pupitre {

// "7": an infrared output of a Global Caché unit: "sendir," module ":" connector "," and the
// command text, on the infrared connection. The step ends once the line is handed over.
class GlobalCacheIRDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;

    // Traces the unit's module and connector and the command text.
    static void traceOutput(Emetteur& engine, const std::string& text);
    // module ":" connector of the current unit.
    static std::string output(Emetteur& engine);
};

} // namespace pupitre
