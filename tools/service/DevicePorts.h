#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pupitre::service {

class Storage;

// The addresses of the simulated home, read from the one ports file of the store
// ("homesim-ports.json", the simulator's format {"devices": {"<name>": {"host", "port"}}}).
// Documents name devices by placeholders that are resolved when a document is read:
// {{host:NAME}}, {{port:NAME}} and {{addr:NAME}} (host:port).
class DevicePorts {
public:
    DevicePorts(Storage& storage, std::string portsFile);

    struct Resolved {
        std::string text;
        std::string error; // "" when every placeholder was known
    };
    // Reads the ports file again for a text with placeholders, so a running service follows a
    // rewritten file.
    Resolved resolve(const std::string& text);

private:
    struct Device {
        std::string host;
        int port = 0;
    };
    void refresh();
    std::optional<std::string> valueOf(const std::string& kind, const std::string& name) const;

    Storage& storage_;
    std::string file_;
    std::mutex mutex_;
    std::optional<std::string> read_;
    bool readOnce_ = false;
    std::map<std::string, Device> devices_;
    std::string fileError_;
};

} // namespace pupitre::service
