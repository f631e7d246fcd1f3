#pragma once

#include "Device.h"

#include <QUdpSocket>

namespace pupitre::homesim {

// An EventGhost host or a Wake-on-LAN target: logs every datagram, and under "wol" the MAC
// address of a valid magic packet.
class UdpListener : public Device {
public:
    using Device::Device;
    bool start(std::string& error) override;

private:
    void readPending();

    QUdpSocket socket_;
};

} // namespace pupitre::homesim
