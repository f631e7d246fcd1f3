#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pupitre::homesim {

// A Wake-on-LAN magic packet: six bytes 0xFF, then one MAC address sixteen times (102 bytes).
class MagicPacket {
public:
    static constexpr std::size_t size = 102;

    // The MAC address ("01:23:45:AB:CD:EF") when the datagram is exactly a valid magic packet.
    static std::optional<std::string> targetOf(std::string_view datagram);
};

} // namespace pupitre::homesim
