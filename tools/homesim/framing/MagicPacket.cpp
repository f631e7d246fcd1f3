/*
 * Accepts a datagram only when its length and every byte fit the pattern, then writes the address
 * inside as colon-separated text.
 */
#include "framing/MagicPacket.h"

#include "framing/Hex.h"

namespace pupitre::homesim {

std::optional<std::string> MagicPacket::targetOf(std::string_view datagram) {
    if (datagram.size() != size) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i)
        if (std::uint8_t(datagram[i]) != 0xFF) return std::nullopt;
    std::string_view mac = datagram.substr(6, 6);
    // Copy 0 is mac itself, so comparing starts at 1; copy 15 covers bytes 96 to 101, the last
    // ones.
    for (std::size_t copy = 1; copy < 16; ++copy)
        if (datagram.substr(6 + copy * 6, 6) != mac) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) text += ':';
        text += Hex::upper(mac.substr(i, 1));
    }
    return text;
}

} // namespace pupitre::homesim
