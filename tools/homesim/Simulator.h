#pragma once

#include "ControlServer.h"
#include "Device.h"
#include "DeviceLog.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace pupitre::homesim {

// The simulated home: every device of the configuration, and the control port.
class Simulator {
public:
    explicit Simulator(DeviceLog& log);

    bool configure(const nlohmann::json& config, std::string& error);
    bool start(std::string& error);
    // The ports file: {"devices": {name: entry}, "control": {"host", "port"}}.
    nlohmann::json ports() const;
    Device* device(const std::string& name) const;

    static std::unique_ptr<Device> makeDevice(DeviceSettings settings, DeviceLog& log);

private:
    DeviceLog& log_;
    std::map<std::string, std::unique_ptr<Device>> devices_;
    QHostAddress controlHost_{QHostAddress::LocalHost};
    quint16 controlPort_ = 0;
    ControlServer control_;
};

} // namespace pupitre::homesim
