/*
 * Turns the simulator's log into a readable account of what the devices received. Reading keeps
 * one entry per reception, with its bytes already rendered as a short line of text; writing then
 * prints the entries with times relative to the first, followed by a count per device. Calling
 * read again adds to the entries already held.
 */
#include "DeviceLogSummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iomanip>

namespace pupitre::demo {

using nlohmann::json;

namespace {

// Takes the digits two by two: "0d0A" gives CR and LF. A pair with a character that is not a hex
// digit is skipped, and a lone last digit is ignored.
std::string fromHex(const std::string& hex) {
    std::string bytes;
    // Setting bit 0x20 turns 'F' into 'f', so both cases give 15. The result has a meaning only
    // for hex digits, which the loop checks before calling.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        if (std::isxdigit(static_cast<unsigned char>(hex[i])) && std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            bytes += char(digit(hex[i]) << 4 | digit(hex[i + 1]));
    return bytes;
}

// Whether the bytes are well-formed UTF-8 (a binary packet seldom is).
bool validUtf8(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many continuation bytes follow; 4 marks a byte that cannot start
        // a character. For example 0xC3 gives 1, and 0x80 gives 4.
        std::size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        // 0xC0 and 0xC1 could only start overlong forms, and a sequence cut off by the end of the
        // data is refused before its bytes are read.
        if (more == 4 || (more && c < 0xC2) || i + more >= bytes.size()) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

} // namespace

std::string DeviceLogSummary::shown(const std::string& bytes, std::size_t width) {
    // An eISCP frame: its message after the header, whose size the header gives.
    if (bytes.size() > 16 && bytes.compare(0, 4, "ISCP") == 0) {
        std::size_t header = 0;
        // The size is big-endian: 00 00 00 10 gives 16. A size below 16 or not leaving any message
        // makes the frame be shown like other bytes.
        for (int i = 4; i < 8; ++i) header = header << 8 | static_cast<unsigned char>(bytes[std::size_t(i)]);
        // The prefix takes 6 characters, so a width of 72 leaves 66 for the message.
        if (header >= 16 && header < bytes.size()) return "eISCP " + shown(bytes.substr(header), width - 6);
    }
    // One control character other than CR or LF, a tab for instance, turns the whole text into
    // hexadecimal. Bytes from 0x80 up pass here, since the UTF-8 check has already covered them.
    bool printable = validUtf8(bytes) && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u != 0x7F) || c == '\r' || c == '\n';
    });
    std::string text;
    if (printable) {
        for (char c : bytes) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    } else {
        char hex[4];
        for (char c : bytes) {
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
            text += hex;
        }
        text = "hex " + text;
    }
    // The dots count in the width: at 72, 69 bytes of text are kept.
    if (text.size() > width) text = text.substr(0, width - 3) + "...";
    return text;
}

void DeviceLogSummary::read(std::istream& log) {
    std::string line;
    while (std::getline(log, line)) {
        // With exceptions turned off, a malformed line gives a discarded value, which is not an
        // object and is skipped below.
        json event = json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("event", "") != "receive") continue;
        Reception r;
        r.time = event.value("time", 0LL);
        r.device = event.value("device", "");
        // The log's text is a lossy rendering of the bytes (a Wake-on-LAN packet turns into
        // replacement characters); its hex holds them as received.
        std::string body = event.contains("hex") ? fromHex(event.value("hex", "")) : event.value("text", "");
        // A "method" member marks an HTTP request, whose body gets the narrower width of 48 to
        // leave room for method and path.
        if (event.contains("method"))
            r.what = event.value("method", "") + " " + event.value("path", "") + (body.empty() ? "" : " " + shown(body, 48));
        else
            r.what = shown(body);
        receptions_.push_back(std::move(r));
    }
}

void DeviceLogSummary::write(std::ostream& out) const {
    if (receptions_.empty()) {
        out << "The simulated devices received nothing.\n";
        return;
    }
    out << "What the simulated devices received, in order:\n";
    // The early return above ensures there is a first entry. Times are in milliseconds, so one
    // received 1500 after it prints as +1.500 s.
    long long first = receptions_.front().time;
    // The map keeps its keys sorted, so the totals come out by device name, not by arrival.
    std::map<std::string, int> counts;
    for (const Reception& r : receptions_) {
        out << "  +" << std::fixed << std::setprecision(3) << double(r.time - first) / 1000 << " s  " << std::left
            << std::setw(12) << r.device << " " << r.what << "\n";
        ++counts[r.device];
    }
    out << "Per device:\n";
    for (const auto& [device, count] : counts) out << "  " << std::left << std::setw(12) << device << " " << count << "\n";
}

} // namespace pupitre::demo
