#include "engine/drivers/OpenWebNetDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"

namespace pupitre {

void OpenWebNetDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    engine.monSocketOWN.sendCommande(CommandRecord::commandText(record));
    end();
}

} // namespace pupitre
