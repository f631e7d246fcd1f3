/*
 * Turns a command text into the bytes to write: either the text and its line ending, or a binary
 * header followed by the same text behind a "!1" prefix.
 */
#include "engine/connections/CommandFraming.h"

#include <cstdint>

namespace pupitre {

std::string CommandFraming::endOfLine(const std::string& mode) {
    if (mode == CarriageReturn) return "\r";
    if (mode == LineFeed) return "\n";
    if (mode == CarriageReturnLineFeed) return "\r\n";
    return "";
}

static void appendBigEndian32(std::string& out, std::uint32_t value) {
    out += char(value >> 24 & 0xFF);
    out += char(value >> 16 & 0xFF);
    out += char(value >> 8 & 0xFF);
    out += char(value & 0xFF);
}

std::string CommandFraming::iscpFrame(const std::string& command, const std::string& endOfLine) {
    std::string data = "!1" + command + endOfLine;
    std::string frame = "ISCP";
    appendBigEndian32(frame, 16);
    // The size covers the prefix and the line ending but not the header: "PWR01" with "\r" gives 2
    // + 5 + 1 = 8.
    appendBigEndian32(frame, std::uint32_t(data.size()));
    frame += char(1);
    frame.append(3, '\0');
    return frame + data;
}

std::string CommandFraming::bytes(const std::string& command, const std::string& endOfLine, bool textFraming) {
    return textFraming ? command + endOfLine : iscpFrame(command, endOfLine);
}

} // namespace pupitre
