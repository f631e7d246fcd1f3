/*
 * Writes infrared commands on the engine's shared infrared connection. configure makes the unit
 * current and points the connection at it; send then builds the output address from that same
 * current unit, so the two must run in order with no other step's configure between them.
 * RelayDriver uses output and traceOutput for its own lines.
 */
#include "engine/drivers/GlobalCacheIRDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/GlobalCacheUnit.h"

namespace pupitre {

using F = CommandRecord;

void GlobalCacheIRDriver::configure(Emetteur& engine, pugi::xml_node record) { GlobalCacheUnit::prepare(engine, record); }

std::string GlobalCacheIRDriver::output(Emetteur& engine) {
    // This is the unit that GlobalCacheUnit::prepare selected, not the command record. Module "1"
    // and connector "2" give "1:2".
    pugi::xml_node unit = engine.PropEmetteur();
    return F::field(unit, "AdresseModule") + ":" + F::field(unit, "AdresseConnecteur");
}

void GlobalCacheIRDriver::traceOutput(Emetteur& engine, const std::string& text) {
    pugi::xml_node unit = engine.PropEmetteur();
    engine.writeTrace(F::field(unit, "AdresseModule"));
    engine.writeTrace(F::field(unit, "AdresseConnecteur"));
    engine.writeTrace(text);
}

void GlobalCacheIRDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    std::string text = F::commandText(record);
    traceOutput(engine, text);
    std::string line = "sendir," + output(engine) + "," + text;
    engine.monSocketGCIR.sendCommande(line);
    // A unit busy on that connector gets the line again beside the walk; the step ends now.
    engine.infraredSent(engine.monSocketGCIR.curHost(), line);
    end();
}

} // namespace pupitre
