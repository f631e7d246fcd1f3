/*
 * Sends infrared codes to the USB-UIRT bridge, whose address and port come from the engine and not
 * from the record. configure sets up the connection, and send then writes one line on it without
 * waiting for an answer.
 */
#include "engine/drivers/UsbUirtDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"

#include <algorithm>

namespace pupitre {

using F = CommandRecord;

void UsbUirtDriver::configure(Emetteur& engine, pugi::xml_node record) {
    engine.writeTrace("configureEmetteur:PiloteParUSBUIRT " + engine.USBUIRT_IP + " " +
                      std::to_string(engine.USBUIRT_Port));
    engine.monSocketUSBUIRT.setConnexionProp(engine.USBUIRT_IP, std::uint16_t(std::clamp(engine.USBUIRT_Port, 0, 65535)),
                                             "", true);
}

void UsbUirtDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    // Command text "ABC" with `Rpttn` "2" goes out as "ABC#2".
    engine.monSocketUSBUIRT.sendCommande(F::commandText(record) + "#" + F::field(record, "Rpttn"));
    end();
}

} // namespace pupitre
