#pragma once

#include "DeviceLog.h"
#include "DeviceSettings.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pupitre::homesim {

// One simulated device of the home: it listens where its settings say, logs what it receives
// and answers as its kind does.
class Device {
public:
    Device(DeviceSettings settings, DeviceLog& log);
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Reads the members of its kind from the configuration; false with a message on a fault.
    virtual bool configure(std::string& error) { return true; }
    virtual bool start(std::string& error) = 0;
    // Its entry of the ports file: "kind", "host", "port" and the extra ports of its kind.
    virtual nlohmann::json ports() const;
    // Sends a learned code to the clients of its IR learner; nullopt when it has none.
    virtual std::optional<int> emitLearned(const QByteArray& code) { return std::nullopt; }
    // Closes the connections of its clients; nullopt when it keeps none.
    virtual std::optional<int> dropConnections() { return std::nullopt; }
    // From now on takes requests and logs them but answers none (or answers again); false for a
    // kind that cannot be silenced while it runs.
    virtual bool setSilent(bool on) { return false; }

    const DeviceSettings& settings() const { return settings_; }
    const std::string& name() const { return settings_.name; }

protected:
    DeviceSettings settings_;
    DeviceLog& log_;
    quint16 port_ = 0; // the port it listens on, once started
};

} // namespace pupitre::homesim
