/*
 * Sorts a unit's answer by its leading word and cuts out the connector and error code by position,
 * without checking that they are well formed. The same field cutter serves the lines sent out, so
 * a connector reads alike in a command and in its answer and can be compared as text.
 */
#include "engine/connections/GlobalCacheAnswer.h"

#include <array>
#include <cctype>

namespace pupitre {

namespace {

// The field after "word," up to the next comma.
std::string secondField(const std::string& line, std::size_t start) {
    std::size_t comma = line.find(',', start);
    // Without a further comma the field runs to the end of the line.
    return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

GlobalCacheAnswer GlobalCacheAnswer::read(const std::string& line) {
    GlobalCacheAnswer answer;
    if (startsWith(line, "completeir,")) {
        answer.kind = Kind::CompleteIr;
        // The offset is the length of the prefix, comma included: "completeir,1:1,5" gives "1:1".
        answer.connector = secondField(line, 11);
    } else if (startsWith(line, "busyIR,")) {
        answer.kind = Kind::BusyIr;
        answer.connector = secondField(line, 7);
    } else if (startsWith(line, "ERR")) {
        answer.kind = Kind::Error;
        // "ERR_1:3,014" names its connector; a unit-wide error is "ERR 014" or "ERR_014".
        std::size_t comma = line.find(',');
        // Four characters skip "ERR_"; in "ERR_1:3,014" the comma is at 7, so three characters
        // remain: "1:3".
        if (comma != std::string::npos && line.size() > 4) answer.connector = line.substr(4, comma - 4);
        // The code is the run of digits that ends the line, found by walking backwards, so every
        // error form is read alike. A line that ends in something else gives an empty code, which
        // errorMeaning reports as unknown.
        std::size_t end = line.size();
        std::size_t begin = end;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(line[begin - 1]))) --begin;
        answer.errorCode = line.substr(begin, end - begin);
    }
    return answer;
}

std::optional<std::string> GlobalCacheAnswer::sendirConnector(const std::string& line) {
    if (!startsWith(line, "sendir,")) return std::nullopt;
    return secondField(line, 7);
}

std::string GlobalCacheAnswer::errorMeaning(const std::string& code) {
    // The position in this table is the code's number, so the order must be kept; entry 0 serves
    // the codes that have no entry.
    static const std::array<const char*, 28> meanings = {
        "unknown error",
        "invalid command, command not found",
        "invalid module address (it does not exist)",
        "invalid connector address (it does not exist)",
        "invalid ID value",
        "invalid frequency value",
        "invalid repeat value",
        "invalid offset value",
        "invalid pulse count",
        "invalid pulse data",
        "uneven amount of on and off statements",
        "no carriage return found",
        "repeat count exceeded",
        "IR command sent to an input connector",
        "blaster command sent to a non-blaster connector",
        "no carriage return before the buffer was full",
        "no carriage return",
        "bad command syntax",
        "sensor command sent to a non-input connector",
        "repeated IR transmission failure",
        "above the designated IR on/off pair limit",
        "symbol odd boundary",
        "undefined symbol",
        "unknown option",
        "invalid baud rate setting",
        "invalid flow control setting",
        "invalid parity setting",
        "settings are locked",
    };
    int number = 0;
    for (char c : code) number = number * 10 + (c - '0');
    // "014" becomes 14 and finds the blaster message; "000" and "028" fall outside 1 to 27 and
    // give "unknown error".
    if (code.empty() || code.size() > 3 || number <= 0 || number >= int(meanings.size())) return meanings[0];
    return meanings[std::size_t(number)];
}

} // namespace pupitre
