#pragma once

#include "engine/drivers/Driver.h"

#include <string>

namespace pupitre {

// "6": an IRTrans unit, "http://" unit "/send.htm?remote=" remote "&command=" command. The
// names are percent-encoded on the wire, so a space or "&" in a name cannot change the
// request; the unit decodes them back. The step ends on the answer or the failure.
class IRTransDriver : public Driver {
public:
    void configure(Emetteur& engine, pugi::xml_node record) override;
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;

    // Audio-video: category label (first space made "_"), "_", equipment key.
    // Home automation: the first bracketed name of `Cd_IR`.
    static std::string remoteName(pugi::xml_node record, const std::string& typeModule);
    // Audio-video: the action key (`BsSr` for an advanced device command).
    // Home automation: the second bracketed name of `Cd_IR`.
    static std::string commandName(pugi::xml_node record, const std::string& typeModule);

private:
    static std::string bracketed(const std::string& code, std::size_t index);
};

} // namespace pupitre
