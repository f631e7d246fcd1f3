#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <string>

namespace pupitre::service {

// The addresses of the simulated home, read from the one ports file of the data folder
// ("homesim-ports.json", the simulator's format {"devices": {"<name>": {"host", "port"}}}).
// Documents name devices by placeholders that are resolved when a document is read:
// {{host:NAME}}, {{port:NAME}} and {{addr:NAME}} (host:port).
class DevicePorts {
public:
    explicit DevicePorts(QString portsFile);

    struct Resolved {
        std::string text;
        std::string error; // "" when every placeholder was known
    };
    // Re-reads the ports file when it changed, so a running service follows a rewritten file.
    Resolved resolve(const std::string& text);

    const QString& file() const { return file_; }

private:
    struct Device {
        std::string host;
        int port = 0;
    };
    void refresh();
    std::optional<std::string> valueOf(const std::string& kind, const std::string& name) const;

    QString file_;
    QDateTime readAt_;
    qint64 readSize_ = -1;
    std::map<std::string, Device> devices_;
    std::string fileError_;
};

} // namespace pupitre::service
