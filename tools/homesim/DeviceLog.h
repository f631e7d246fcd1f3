#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

#include <string>

namespace pupitre::homesim {

// The reception log: one JSON object per line, appended and flushed at once so that a reader
// (a test, the demo) sees every line as soon as the simulator has handled what it records.
// Lines hold "time" (ms since the epoch), "device", "event", "peer", then the event's fields.
class DeviceLog {
public:
    using Fields = nlohmann::ordered_json;

    bool open(const QString& path, QString& error);
    void close();

    void write(const std::string& device, const std::string& event, const std::string& peer,
               const Fields& fields = Fields::object());

    // Adds "text" (UTF-8, invalid sequences replaced) and "hex" of some bytes.
    static void addBytes(Fields& fields, const QByteArray& bytes);
    static void merge(Fields& into, const Fields& from);
    static std::string lossyText(const QByteArray& bytes);

private:
    QFile file_;
};

} // namespace pupitre::homesim
