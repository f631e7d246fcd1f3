#pragma once

#include "Device.h"
#include "StreamPort.h"

#include <memory>

namespace pupitre::homesim {

// A serial-over-Ethernet adapter or the network bridge of a USB-UIRT: it only listens, and logs
// what arrives (with eISCP frames decoded).
class RawTcpAdapter : public Device {
public:
    using Device::Device;
    bool start(std::string& error) override;
    std::optional<int> dropConnections() override;

private:
    std::unique_ptr<StreamPort> listener_;
};

} // namespace pupitre::homesim
