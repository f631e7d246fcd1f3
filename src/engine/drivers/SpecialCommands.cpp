/*
 * Catches commands that the engine carries out itself instead of a driver. When handle returns
 * false it has not called end, so the step is still open for the record's driver; once a command
 * matches, end is called and true returned, even if no Wake-on-LAN packet could be built.
 */
#include "engine/drivers/SpecialCommands.h"

#include "engine/ActionKinds.h"
#include "engine/Behaviours.h"
#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/WakeOnLan.h"

#include <vector>

namespace pupitre {

using F = CommandRecord;

static std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == separator) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

bool SpecialCommands::handle(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    if (F::field(record, "Vnc") != ActionKinds::Advanced || F::field(record, "Cmprtmnt") != Behaviours::PanelCommand)
        return false;
    std::string text = F::commandText(record);
    // Only these seven characters are folded for the test; the URL is sent as written.
    if (F::upper(text.substr(0, 7)) == "HTTP://") {
        engine.sendUnawaited(HttpRequest{.url = text});
    } else if (F::startsWith(text, "QOR:WoL/")) {
        std::vector<std::string> fields = splitAt(text, '/');
        // Padding keeps the indexes below in range: "QOR:WoL/ip" gets an empty MAC and port, which
        // WoL refuses.
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        WakeOnLan::WoL(engine, fields[1], fields[2], fields[3]);
    } else if (F::startsWith(text, StateReset)) {
        // The prefix matches both reset forms; only the exact longer text clears every room.
        engine.clearStateMemory(text == StateResetAllRooms);
    } else if (!F::startsWith(text, "EXE:")) {
        return false;
    }
    end();
    return true;
}

} // namespace pupitre
