#pragma once

#include <cstdint>
#include <string>

namespace pupitre {

class Udp {
public:
    virtual ~Udp() = default;
    // One datagram from a fresh socket, closed right after; broadcast addresses allowed.
    virtual void sendDatagram(const std::string& host, std::uint16_t port, const std::string& bytes) = 0;
};

} // namespace pupitre
