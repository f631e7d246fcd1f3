/*
 * Builds and sends single UDP datagrams, to wake a machine or to carry a text. packet and
 * portNumber report input they cannot use as an empty optional, and the two senders then return
 * without sending. Callers get no result, so the trace is the only sign of a dropped datagram.
 */
#include "engine/drivers/WakeOnLan.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"

#include <vector>

namespace pupitre {

using F = CommandRecord;

// Lower-case letters give -1 here, which is why packet turns the address to upper case first.
static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> WakeOnLan::packet(const std::string& mac) {
    // Starts with one empty part for the first characters to go into. An empty part among the
    // first six, as left by two separators in a row, is refused below.
    std::vector<std::string> parts(1);
    for (char c : F::upper(mac)) {
        if (c == ':' || c == '-') parts.emplace_back();
        else parts.back() += c;
    }
    if (parts.size() < 6) return std::nullopt;
    std::string address;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& part = parts[i];
        // One digit is enough: "A" counts as 10, and "1F" comes to 1 * 16 + 15 = 31.
        if (part.empty() || part.size() > 2) return std::nullopt;
        int value = 0;
        for (char c : part) {
            int digit = hexDigit(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        address += char(value);
    }
    std::string bytes(6, char(0xFF));
    for (int i = 0; i < 16; ++i) bytes += address;
    return bytes;
}

std::optional<std::uint16_t> WakeOnLan::portNumber(const std::string& text) {
    std::optional<double> port = F::number(text);
    // The range is tested before the cast, so the value fits an int. The last test refuses
    // fractions: 80.5 differs from int(80.5), which is 80.
    if (!port || *port < 1 || *port > 65535 || *port != double(int(*port))) return std::nullopt;
    return std::uint16_t(*port);
}

void WakeOnLan::WoL(Emetteur& engine, const std::string& address, const std::string& mac, const std::string& port) {
    std::optional<std::string> bytes = packet(mac);
    std::optional<std::uint16_t> to = portNumber(port);
    if (!bytes || !to || address.empty()) {
        engine.writeTrace("WoL: unusable address " + address + " " + mac + " " + port);
        return;
    }
    engine.platform().udp().sendDatagram(address, *to, *bytes);
}

void WakeOnLan::UDPSend(Emetteur& engine, const std::string& host, const std::string& port, const std::string& text) {
    engine.writeTrace("UDPSend - " + host + " - " + port + " - " + text);
    std::optional<std::uint16_t> to = portNumber(port);
    // Without an address nothing could arrive anywhere.
    if (host.empty() || !to) return;
    engine.platform().udp().sendDatagram(host, *to, text);
}

} // namespace pupitre
