#pragma once

#include "engine/ProfileAddresses.h"
#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre::send {

// What pupitre-send is asked to do, read from its command line and files.
struct SendInputs {
    std::string profilePath, devicesDir, recordPath;
    std::string room = "1";
    int timeoutMs = 10'000;
    int settleMs = 100;
    bool trace = false;

    ProfileAddresses addresses;
    XmlDocument irtrans, globalc, hue, monMateriel, record;

    // Reads the command line and the files; nothing when something is missing or unreadable,
    // with the reason in error.
    static std::optional<SendInputs> read(int argc, char** argv, std::string& error);
    static const char* usage();

private:
    bool parseArguments(int argc, char** argv, std::string& error);
    bool loadFiles(std::string& error);
};

} // namespace pupitre::send
