/*
 * Writes device events to a file as lines of JSON. The log must be opened first; each write then
 * builds the common members, merges in the event's own and flushes the line.
 */
#include "DeviceLog.h"

#include "framing/Hex.h"

#include <QDateTime>

namespace pupitre::homesim {

bool DeviceLog::open(const QString& path, QString& error) {
    file_.setFileName(path);
    // Append mode keeps the lines already in the file, so a reader may find those of earlier runs
    // before the new ones.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = "cannot open the log " + path + ": " + file_.errorString();
        return false;
    }
    return true;
}

void DeviceLog::close() {
    if (file_.isOpen()) file_.close();
}

void DeviceLog::write(const std::string& device, const std::string& event, const std::string& peer,
                      const Fields& fields) {
    Fields line = Fields::object();
    line["time"] = QDateTime::currentMSecsSinceEpoch();
    line["device"] = device;
    line["event"] = event;
    line["peer"] = peer;
    // Merged last, so an event field with the same key as a common member takes its place.
    merge(line, fields);
    // An indent of -1 keeps the object on one line, and the replace handler stops invalid UTF-8 in
    // a string from throwing.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    file_.write(text.data(), qint64(text.size()));
    file_.flush();
}

std::string DeviceLog::lossyText(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toStdString();
}

void DeviceLog::addBytes(Fields& fields, const QByteArray& bytes) {
    fields["text"] = lossyText(bytes);
    // The hex keeps the exact bytes, which the text loses wherever it replaces an invalid
    // sequence.
    fields["hex"] = Hex::lower(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void DeviceLog::merge(Fields& into, const Fields& from) {
    for (const auto& [key, value] : from.items()) into[key] = value;
}

} // namespace pupitre::homesim
