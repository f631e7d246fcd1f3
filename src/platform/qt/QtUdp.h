#pragma once

#include "platform/Udp.h"

#include <QHostAddress>
#include <QObject>

namespace pupitre {

// Datagrams over QUdpSocket: each one from a fresh socket, closed right after. A host name is
// looked up first (IPv4 preferred, as broadcast and the home's devices are IPv4).
class QtUdp : public Udp {
public:
    void sendDatagram(const std::string& host, std::uint16_t port, const std::string& bytes) override;

    // Sends at once to an address; false when the datagram could not be handed to the system.
    static bool sendTo(const QHostAddress& address, std::uint16_t port, const std::string& bytes);

private:
    QObject context_;
};

} // namespace pupitre
