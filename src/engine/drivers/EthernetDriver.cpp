/*
 * Points the engine's Ethernet socket at the record's host and port, then hands it the command
 * text. configure has to run first for the same record, because send names no destination and
 * relies on what the socket was last given.
 */
#include "engine/drivers/EthernetDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/connections/CommandFraming.h"

#include <algorithm>

namespace pupitre {

using F = CommandRecord;

void EthernetDriver::configure(Emetteur& engine, pugi::xml_node record) {
    // Clamped before the cast, since converting a double outside the range of uint16_t is
    // undefined; 70000 becomes 65535.
    double port = std::clamp(F::numberOrZero(F::field(record, "RS232Prt")), 0.0, 65535.0);
    engine.monSocketEthernet.setConnexionProp(F::field(record, "URL"), std::uint16_t(port), F::field(record, "RS232CR"),
                                              F::field(record, "RS232Ncdng") == CommandFraming::PlainText);
}

void EthernetDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    engine.monSocketEthernet.sendCommande(F::commandText(record));
    end();
}

} // namespace pupitre
