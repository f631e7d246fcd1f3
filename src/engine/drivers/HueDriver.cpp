/*
 * Sends requests to the bridge that is the engine's current device. configure selects it by
 * `KMdlIR`, and send takes address and user name from it, so configure has to come first. A
 * command is awaited as it stands unless its JSON body carries a brightness mark; then
 * BrightnessAdjustment gets it together with a second request for the light's state.
 */
#include "engine/drivers/HueDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/AwaitedRequest.h"
#include "engine/drivers/BrightnessAdjustment.h"

namespace pupitre {

using F = CommandRecord;

void HueDriver::configure(Emetteur& engine, pugi::xml_node record) {
    engine.writeTrace("getHUE()");
    engine.getHUE(F::field(record, "KMdlIR"));
}

std::string HueDriver::base(pugi::xml_node bridge) {
    return "http://" + F::field(bridge, "AdresseIP") + "/api/" + F::field(bridge, "LIRTrans");
}

void HueDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    engine.writeTrace("PiloteParURL_HUE");
    pugi::xml_node bridge = engine.PropEmetteur();
    std::string root = base(bridge);
    // The bridge user name is the bridge's access key: the trace shows where, not with what.
    engine.writeTrace("http://" + F::field(bridge, "AdresseIP") + "/api/***");
    HttpRequest command{.url = root + F::commandText(record)};
    bool withBody = F::hasField(record, "JSON");
    if (withBody) {
        command.headers.emplace_back("Content-type", "application/json");
        command.body = F::field(record, "JSON");
        command.method = "PUT";
        engine.writeTrace(command.body);
    }
    // The mark is looked for in the body, not in the URL as HttpDriver does, because the
    // brightness travels in the JSON. A command without a body is therefore sent directly.
    if (!withBody || !F::hasField(record, "URL_Ett") || !BrightnessAdjustment::marks(command.body)) {
        AwaitedRequest::send(engine, std::move(command), end);
        return;
    }
    // `URL_Prfx` and `URL_Ett` hold only the path after the user name here, while HttpDriver takes
    // the whole state URL from them.
    HttpRequest state{.url = root + F::field(record, "URL_Prfx") + F::field(record, "URL_Ett")};
    BrightnessAdjustment::run(engine, std::move(state), std::move(command), BrightnessAdjustment::Where::Body,
                              BrightnessAdjustment::Reading::HueState, record, end);
}

} // namespace pupitre
