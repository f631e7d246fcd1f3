#include "engine/drivers/GlobalCacheUnit.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"

#include <algorithm>

namespace pupitre {

using F = CommandRecord;

void GlobalCacheUnit::pointInfrared(Emetteur& engine, const std::string& host) {
    engine.monSocketGCIR.setConnexionProp(host, Emetteur::GlobalCacheIRPort, "2");
    engine.monSocketGCIR.setCurModeApprentissage(false);
}

std::uint16_t GlobalCacheUnit::serialPort(pugi::xml_node unit) {
    double port = Emetteur::GlobalCacheIRPort + F::numberOrZero(F::field(unit, "AdresseModule"));
    return std::uint16_t(std::clamp(port, 0.0, 65535.0));
}

void GlobalCacheUnit::prepare(Emetteur& engine, pugi::xml_node record) {
    engine.getGlobalC(F::field(record, "KMdlIR"));
    pugi::xml_node unit = engine.PropEmetteur();
    std::string type = F::field(unit, "Type");
    std::string host = F::field(unit, "AdresseIPDirecte");
    if (type == Emetteur::PiloteParGCIR || type == Emetteur::PiloteParGCCC) {
        pointInfrared(engine, host);
        return;
    }
    engine.monSocketGCRS232.setCurHost(host);
    engine.monSocketGCRS232.setCurPort(serialPort(unit));
    // An infrared or relay key that names no infrared unit (none at all, or a serial-only one)
    // must not leave the infrared connection on the unit of an earlier command: with no host the
    // command waits and reaches no wrong unit.
    std::string code = F::field(record, "PltPr");
    if (code == Emetteur::PiloteParGCIR || code == Emetteur::PiloteParGCCC) pointInfrared(engine, "");
}

} // namespace pupitre
