#pragma once

#include <string>

namespace pupitre {

// How a command text goes on a telnet-style connection: its end-of-line characters, and the
// frame of the Integra Serial Control Protocol over Ethernet (eISCP) when text framing is off.
class CommandFraming {
public:
    // The end-of-line modes (`RS232CR`); "3" and anything else: none.
    static constexpr const char* CarriageReturn = "0";
    static constexpr const char* LineFeed = "1";
    static constexpr const char* CarriageReturnLineFeed = "2";
    static std::string endOfLine(const std::string& mode);
    // The encoding (`RS232Ncdng`) that sends the command as plain text; any other: the ISCP frame.
    static constexpr const char* PlainText = "0";
    // "ISCP", header size 16, data size, version 1, three reserved bytes (integers big-endian),
    // then the data: "!1", the command and the end-of-line characters.
    static std::string iscpFrame(const std::string& command, const std::string& endOfLine);
    // The bytes written for one command.
    static std::string bytes(const std::string& command, const std::string& endOfLine, bool textFraming);
};

} // namespace pupitre
