#pragma once

#include "platform/XmlDocument.h"

#include <functional>
#include <optional>
#include <string>

namespace pupitre {

class PressFeedback;

// What the command engine reads and touches outside itself, handed over by whoever builds it.
// Every part may be left empty: no equipment, no room, no pressed element, no trace file.
struct EngineContext {
    // The member's equipment document (`monMateriel`), which holds the state memory. Asked at
    // each use: the document is replaced whole when it is loaded again.
    std::function<XmlDocument()> equipment = {};
    // The current room key (`KSalle`).
    std::function<std::string()> roomKey = {};
    // The pressed element; it must outlive the engine.
    PressFeedback* pressFeedback = nullptr;
    // Takes each trace line meant for "traces.log".
    std::function<void(const std::string& line)> traceSink = {};
    // Reads the OPEN password of the OpenWebNet gateway, each time a gateway asks for one, and
    // replies with it (nothing when none is set). The engine keeps no copy.
    std::function<void(std::function<void(std::optional<std::string>)> reply)> gatewayPassword = {};
};

} // namespace pupitre
