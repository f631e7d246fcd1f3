#pragma once

#include "engine/drivers/Driver.h"

#include <string>

namespace pupitre {

// "8" to "14" and "30": a Zibase controller's command line, "http://" controller
// "/cgi-bin/domo.cgi?cmd=" and the words (percent-encoded on the wire, so a name cannot add
// a key). Its answer is not awaited: the step ends at once.
class ZibaseDriver : public Driver {
public:
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;

    // The protocol word of a Zibase driver code ("P1" … "P10"); "" for other codes.
    static std::string protocolWord(const std::string& code);
    // command, address, protocol word and, for "DIM", the level.
    static std::string GetZibaseURLCommand(const std::string& zibase, const std::string& code,
                                           const std::string& command, const std::string& address,
                                           const std::string& level);
    static std::string scenarioURL(const std::string& zibase, const std::string& scenario);

private:
    static std::string url(const std::string& zibase, const std::string& words);
};

} // namespace pupitre
