/*
 * Asks the unit over HTTP to send a named command of a named remote. Home automation modules read
 * both names from `Cd_IR`; other modules build them from the category, equipment and action
 * fields. configure selects the unit and stores the remote name in the engine, while send works
 * out the command name and joins the two, so both calls must see the same record and module type.
 */
#include "engine/drivers/IRTransDriver.h"

#include "engine/ActionKinds.h"
#include "engine/Behaviours.h"
#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/ModuleTypes.h"
#include "engine/drivers/AwaitedRequest.h"
#include "platform/UrlText.h"

namespace pupitre {

using F = CommandRecord;

void IRTransDriver::configure(Emetteur& engine, pugi::xml_node record) {
    engine.getIRTrans(F::field(record, "KMdlIR"));
    engine.remote = remoteName(record, engine.strTypeModule());
}

std::string IRTransDriver::bracketed(const std::string& code, std::size_t index) {
    // Part number index of the code split at "]", without its first "[", trimmed.
    std::size_t begin = 0;
    // Each turn moves begin past one more "]". In "[TV][ON]", index 0 reads "[TV" and index 1
    // reads "[ON"; index 2 starts at the end of the text and gives an empty name.
    for (std::size_t i = 0; i < index; ++i) {
        std::size_t close = code.find(']', begin);
        // With too few closing brackets the name is empty, and the request is still sent.
        if (close == std::string::npos) return {};
        begin = close + 1;
    }
    std::size_t close = code.find(']', begin);
    std::string part = code.substr(begin, close == std::string::npos ? std::string::npos : close - begin);
    return F::trim(F::replaceFirst(part, "[", ""));
}

std::string IRTransDriver::remoteName(pugi::xml_node record, const std::string& typeModule) {
    if (typeModule == ModuleTypes::HomeAutomation) return bracketed(F::field(record, "Cd_IR"), 0);
    // Only the first space changes: label "Home Cinema TV" and key "12" give "Home_Cinema TV_12".
    // send percent-encodes the space that is left.
    return F::replaceFirst(F::field(record, "LCtgr"), " ", "_") + "_" + F::field(record, "KMtrl");
}

std::string IRTransDriver::commandName(pugi::xml_node record, const std::string& typeModule) {
    if (typeModule == ModuleTypes::HomeAutomation) return bracketed(F::field(record, "Cd_IR"), 1);
    // Both fields must match before `BsSr` is used; an advanced action with another behaviour
    // still takes `Kctn`.
    bool advancedCommand =
        F::field(record, "Vnc") == ActionKinds::Advanced && F::field(record, "Cmprtmnt") == Behaviours::Command;
    return F::field(record, advancedCommand ? "BsSr" : "Kctn");
}

void IRTransDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    std::string url = "http://" + F::field(engine.PropEmetteur(), "AdresseIPDirecte") +
                      "/send.htm?remote=" + UrlText::encodeComponent(engine.remote) +
                      "&command=" + UrlText::encodeComponent(commandName(record, engine.strTypeModule()));
    AwaitedRequest::send(engine, HttpRequest{.url = url}, end);
}

} // namespace pupitre
