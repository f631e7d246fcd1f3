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
    // The OpenWebNet gateway's OPEN password for this run, read from standard input with
    // --gateway-password-stdin; kept in memory only.
    std::optional<std::string> gatewayPassword;

    ProfileAddresses addresses;
    XmlDocument irtrans, globalc, hue, monMateriel, record;

    // Reads the command line and the files; nothing when something is missing or unreadable,
    // with the reason in error.
    static std::optional<SendInputs> read(int argc, char** argv, std::string& error);
    static const char* usage();

private:
    bool parseArguments(int argc, char** argv, std::string& error);
    bool loadFiles(std::string& error);
    bool readGatewayPassword(std::string& error);

    bool passwordOnStdin_ = false;
};

} // namespace pupitre::send
