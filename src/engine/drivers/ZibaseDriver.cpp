/*
 * Turns a record into a request to the Zibase at the engine's configured address. A `Cmd` of
 * SCENARIO launches a scenario; any other becomes a command made of action, device address and
 * protocol word. Both forms go through url, which encodes the words as one query value. The
 * request is not awaited, so the step ends whatever becomes of it.
 */
#include "engine/drivers/ZibaseDriver.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "platform/UrlText.h"

#include <map>

namespace pupitre {

using F = CommandRecord;

std::string ZibaseDriver::protocolWord(const std::string& code) {
    // Built on the first call and kept for later ones. It covers the same eight codes that
    // DriverTable maps to this driver; keep the two in step.
    static const std::map<std::string, std::string> words = {
        {Emetteur::PiloteParZB_VISONIC433, "P1"}, {Emetteur::PiloteParZB_CHACONV2, "P3"},
        {Emetteur::PiloteParZB_CHACONV1, "P4"},   {Emetteur::PiloteParZB_X10, "P5"},
        {Emetteur::PiloteParZB_ZWAVE, "P6"},      {Emetteur::PiloteParZB_X2D433, "P8"},
        {Emetteur::PiloteParZB_X2D868, "P9"},     {Emetteur::PiloteParZB_X2D868shttr, "P10"},
    };
    auto it = words.find(code);
    return it == words.end() ? std::string() : it->second;
}

std::string ZibaseDriver::url(const std::string& zibase, const std::string& words) {
    return "http://" + zibase + "/cgi-bin/domo.cgi?cmd=" + UrlText::encodeComponent(words);
}

std::string ZibaseDriver::GetZibaseURLCommand(const std::string& zibase, const std::string& code,
                                              const std::string& command, const std::string& address,
                                              const std::string& level) {
    // "ON", "A1" and the X10 code give "ON A1 P5", whose spaces are encoded in url.
    std::string words = command + " " + address + " " + protocolWord(code);
    // Only DIM carries a level, as in "DIM A1 P3 50". The comparison is exact, so the command must
    // come in upper case, as send passes it.
    if (command == "DIM") words += " " + level;
    return url(zibase, words);
}

std::string ZibaseDriver::scenarioURL(const std::string& zibase, const std::string& scenario) {
    return url(zibase, "lm " + scenario);
}

void ZibaseDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    std::string command = F::upper(F::field(record, "Cmd"));
    std::string url = command == "SCENARIO"
                          ? scenarioURL(engine.ZIBASEIP, F::field(record, "LCtn"))
                          : GetZibaseURLCommand(engine.ZIBASEIP, F::field(record, "PltPr"), command,
                                                F::field(record, "AdrX10"), F::field(record, "Cmpl"));
    engine.sendUnawaited(HttpRequest{.url = url});
    end();
}

} // namespace pupitre
