#include "engine/drivers/OpenWebNetDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"

namespace pupitre {

void OpenWebNetDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    auto delivered = engine.guarded([&engine, end](const ownSocket::Delivery& delivery) {
        if (delivery.written) {
            end();
            return;
        }
        engine.writeTrace("OpenWebNet: " + delivery.failure);
        end.failed(delivery.kind, "OpenWebNet: " + delivery.failure);
    });
    // The gateway has as long to open the channel as any device has to answer the engine.
    engine.monSocketOWN.handshakeDeadlineMs = engine.requestTimeoutMs;
    engine.monSocketOWN.sendCommande(CommandRecord::commandText(record), delivered);
}

} // namespace pupitre
