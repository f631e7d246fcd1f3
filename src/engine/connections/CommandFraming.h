#pragma once

#include <string>

namespace pupitre {

// How a command text goes on a telnet-style connection: its end-of-line characters, and the
// frame of the Integra Serial Control Protocol over Ethernet (eISCP) when text framing is off.
class CommandFraming {
public:
    // "0" CR, "1" LF, "2" CR LF; "3" and anything else: none.
    static std::string endOfLine(const std::string& mode);
    // "ISCP", header size 16, data size, version 1, three reserved bytes (integers big-endian),
    // then the data: "!1", the command and the end-of-line characters.
    static std::string iscpFrame(const std::string& command, const std::string& endOfLine);
    // The bytes written for one command.
    static std::string bytes(const std::string& command, const std::string& endOfLine, bool textFraming);
};

} // namespace pupitre
