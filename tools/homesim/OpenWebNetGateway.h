#pragma once

#include "Device.h"
#include "OpenWebNetSession.h"
#include "StreamPort.h"

#include <memory>

namespace pupitre::homesim {

// An OpenWebNet home-automation gateway. "handshake": "refuse" makes it answer every session
// request with "*#*0##", as a gateway that does not trust the client does. "password" (digits)
// makes it ask for the OPEN password; "nonce" fixes the nonce it sends. Frames taken on a
// command session go out to its event sessions.
class OpenWebNetGateway : public Device {
public:
    using Device::Device;
    bool configure(std::string& error) override;
    bool start(std::string& error) override;
    std::optional<int> dropConnections() override;

private:
    void toEventSessions(const std::string& frame);

    GatewayRules rules_;
    std::unique_ptr<StreamPort> listener_;
};

} // namespace pupitre::homesim
