#pragma once

#include "Device.h"
#include "LearnerCode.h"
#include "InfraredPorts.h"
#include "RelayContacts.h"
#include "StreamPort.h"

#include <map>
#include <memory>
#include <vector>

namespace pupitre::homesim {

// A Global Caché unit on its own loopback address: the command port (4998) for "sendir",
// "setstate" and the learner commands, and serial ports on 4998 + n. A GC-100 has no learner
// commands; its learner's codes go out on port 4999 to whoever is connected there.
class GlobalCacheUnit : public Device {
public:
    using Device::Device;
    bool configure(std::string& error) override;
    bool start(std::string& error) override;
    nlohmann::json ports() const override;
    std::optional<int> emitLearned(const QByteArray& code) override;
    std::optional<int> dropConnections() override;

    static constexpr int learnerPortNumber = 1; // a GC-100 reads its learner on 4998 + 1

private:
    quint16 portFor(int serialNumber) const;

    bool gc100_ = false;
    LearnerCode learns_;
    std::vector<int> serialNumbers_;
    RelayContacts contacts_;
    InfraredPorts infrared_;
    std::unique_ptr<StreamPort> command_;
    std::unique_ptr<StreamPort> learner_;
    std::map<int, std::unique_ptr<StreamPort>> serial_;
};

} // namespace pupitre::homesim
