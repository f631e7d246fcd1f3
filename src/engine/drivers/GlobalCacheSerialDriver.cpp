/*
 * Writes command text to a serial port of a unit over the engine's shared serial connection.
 * GlobalCacheUnit::prepare sets host and port and configure adds line ending and framing, so send
 * relies on configure having run for the same record.
 */
#include "engine/drivers/GlobalCacheSerialDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/connections/CommandFraming.h"
#include "engine/drivers/GlobalCacheUnit.h"

namespace pupitre {

using F = CommandRecord;

void GlobalCacheSerialDriver::configure(Emetteur& engine, pugi::xml_node record) {
    GlobalCacheUnit::prepare(engine, record);
    // Set on each configure, because the connection is shared and would otherwise keep the modes
    // of an earlier record.
    engine.monSocketGCRS232.setCurCR(F::field(record, "RS232CR"));
    engine.monSocketGCRS232.setModeASCII(F::field(record, "RS232Ncdng") == CommandFraming::PlainText);
}

void GlobalCacheSerialDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    std::string text = F::commandText(record);
    engine.writeTrace(text);
    engine.monSocketGCRS232.sendCommande(text);
    end();
}

} // namespace pupitre
