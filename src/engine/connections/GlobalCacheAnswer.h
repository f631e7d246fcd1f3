#pragma once

#include <optional>
#include <string>

namespace pupitre {

// One line a Global Caché unit sends back on its command port, read for what the engine acts
// on: "completeir,m:c,ID" (a code has been emitted), "busyIR,m:c,ID" (the connector is still
// emitting an earlier code, the new one was dropped) and the errors "ERR_m:c,NNN".
struct GlobalCacheAnswer {
    enum class Kind { CompleteIr, BusyIr, Error, Other };

    Kind kind = Kind::Other;
    std::string connector; // "m:c"; empty when the line names none
    std::string errorCode; // "001" … for an error

    // The line without its end of line.
    static GlobalCacheAnswer read(const std::string& line);
    // The connector of an infrared command ("sendir,m:c,…"); nothing for any other line.
    static std::optional<std::string> sendirConnector(const std::string& line);
    // What an error code means, as the units' documentation says.
    static std::string errorMeaning(const std::string& code);
};

} // namespace pupitre
