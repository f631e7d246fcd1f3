#pragma once

#include "Device.h"
#include "StreamPort.h"

#include <memory>

namespace pupitre::homesim {

// An OpenWebNet home-automation gateway. "handshake": "refuse" makes it answer the request for
// a command channel with "*#*0##", as a gateway that does not trust the client does.
class OpenWebNetGateway : public Device {
public:
    using Device::Device;
    bool configure(std::string& error) override;
    bool start(std::string& error) override;
    std::optional<int> dropConnections() override;

private:
    bool refuseChannel_ = false;
    std::unique_ptr<StreamPort> listener_;
};

} // namespace pupitre::homesim
