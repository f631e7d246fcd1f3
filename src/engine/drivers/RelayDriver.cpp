/*
 * Switches a contact over the infrared connection that GlobalCacheUnit::prepare points at the
 * unit. For a pulse, send writes the closed state and leaves the opening to a timer, which holds
 * its own copies of host and line because the current unit may have changed by then.
 */
#include "engine/drivers/RelayDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/GlobalCacheIRDriver.h"
#include "engine/drivers/GlobalCacheUnit.h"

#include <algorithm>

namespace pupitre {

using F = CommandRecord;

void RelayDriver::configure(Emetteur& engine, pugi::xml_node record) { GlobalCacheUnit::prepare(engine, record); }

void RelayDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    std::string text = F::commandText(record);
    GlobalCacheIRDriver::traceOutput(engine, text);
    std::string line = "setstate," + GlobalCacheIRDriver::output(engine) + ",";
    std::optional<double> pulse = F::number(text);
    // Text that is no number, or a number up to 1, goes out as it stands, while "500" closes the
    // contact for 500 ms.
    if (!pulse || *pulse <= 1) {
        engine.monSocketGCIR.sendCommande(line + text);
        end();
        return;
    }
    engine.monSocketGCIR.sendCommande(line + "1");
    std::string host = F::field(engine.PropEmetteur(), "AdresseIPDirecte");
    // Capped at the largest int, since a larger double cannot be converted.
    int ms = int(std::min(*pulse, 2147483647.0));
    // Steps for other units may take the shared connection meanwhile; the pulse ends on its unit.
    engine.runLater(ms, [&engine, host, line] { engine.writeToUnit(host, line + "0"); });
    end();
}

} // namespace pupitre
