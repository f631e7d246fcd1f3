/*
 * Sends the command text as one datagram, taking the destination from the record's `URL` or, when
 * that is empty, from the engine's settings.
 */
#include "engine/drivers/EventGhostDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/WakeOnLan.h"

namespace pupitre {

using F = CommandRecord;

void EventGhostDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    std::string url = F::field(record, "URL");
    std::string host = engine.EvntGhstIP, port = std::to_string(engine.EvntGhstPort);
    if (!url.empty()) {
        auto colon = url.find(':');
        host = url.substr(0, colon);
        // A `URL` without a colon does not fall back on the engine's port: it leaves the port
        // empty, and UDPSend then only traces the text.
        if (colon == std::string::npos) {
            port.clear();
        } else {
            // Only the text between the first two colons is the port: "pc:1024:x" gives host "pc"
            // and port "1024".
            auto next = url.find(':', colon + 1);
            port = url.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        }
    }
    WakeOnLan::UDPSend(engine, host, port, F::commandText(record));
    end();
}

} // namespace pupitre
