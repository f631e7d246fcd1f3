#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pupitre {

class Emetteur;

// Datagrams: the Wake-on-LAN magic packet and the one-datagram text sends of EventGhost.
class WakeOnLan {
public:
    // Six bytes 0xFF, then the six bytes of the MAC address sixteen times (102 bytes). The MAC
    // is six hexadecimal parts separated by ":" or "-", in either case; nothing when it is not.
    static std::optional<std::string> packet(const std::string& mac);
    static void WoL(Emetteur& engine, const std::string& address, const std::string& mac, const std::string& port);
    // One datagram holding the UTF-8 bytes of the text, from a fresh socket.
    static void UDPSend(Emetteur& engine, const std::string& host, const std::string& port, const std::string& text);

private:
    static std::optional<std::uint16_t> portNumber(const std::string& text);
};

} // namespace pupitre
