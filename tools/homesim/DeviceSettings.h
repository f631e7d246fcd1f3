#pragma once

#include <QHostAddress>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pupitre::homesim {

// How a device misbehaves when a test asks it to ("faults" of its configuration).
struct Faults {
    enum class Refusal {
        None,
        ClosedPort,     // nothing listens: a connection attempt is refused by the system
        AcceptAndClose, // the connection is accepted, then closed at once
    };
    Refusal refusal = Refusal::None;
    // Close a connection once it has received this many bytes (stream devices).
    std::optional<long long> closeAfterBytes;
    // Everything the device sends waits at least this long (real time).
    int delayMs = 0;
    // Answer every HTTP request with this status and an empty body (0: normal answers).
    int httpStatus = 0;
    // Accept every connection, log what comes, and never answer: no HTTP answer, no greeting,
    // no learner answer.
    bool silent = false;
};

// What every device of the configuration has: its name, kind, loopback address, port, faults,
// and the whole configuration object for the members of its kind.
struct DeviceSettings {
    std::string name;
    std::string kind;
    QHostAddress host;
    quint16 port = 0;
    Faults faults;
    nlohmann::json config;

    // Reads the common members; the device reads the others. An error names the device.
    static std::optional<DeviceSettings> read(const std::string& name, const nlohmann::json& config,
                                              std::string& error);
    static quint16 defaultPort(const std::string& kind);
    // Devices listen on loopback addresses only.
    static std::optional<QHostAddress> loopbackAddress(const std::string& text);
};

} // namespace pupitre::homesim
