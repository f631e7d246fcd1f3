/*
 * Replaces device placeholders in a text by values from the ports file. resolve() finds each
 * {{kind:name}}, refresh() brings the device table up to date beforehand, and valueOf() looks the
 * pair up. The table and its error text are shared state, so both helpers run with the mutex held
 * by resolve().
 */
#include "DevicePorts.h"

#include "Storage.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pupitre::service {

DevicePorts::DevicePorts(Storage& storage, std::string portsFile) : storage_(storage), file_(std::move(portsFile)) {}

void DevicePorts::refresh() {
    std::optional<std::string> bytes = storage_.read(file_);
    // An unchanged file keeps the parsed table and any earlier error. readOnce_ is needed because
    // read_ starts empty: a file missing at the first read would otherwise look unchanged and set
    // no error.
    if (readOnce_ && bytes == read_) return;
    readOnce_ = true;
    read_ = bytes;
    devices_.clear();
    fileError_.clear();
    if (!bytes) {
        fileError_ = "ports file missing: " + storage_.nameOf(file_);
        return;
    }
    QJsonParseError parseError;
    QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes), &parseError);
    if (json.isNull() || !json.isObject()) {
        fileError_ = "malformed ports file: " + storage_.nameOf(file_);
        return;
    }
    QJsonObject devices = json.object().value("devices").toObject();
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        QJsonObject device = it.value().toObject();
        devices_[it.key().toStdString()] = {device.value("host").toString().toStdString(),
                                            device.value("port").toInt()};
    }
}

std::optional<std::string> DevicePorts::valueOf(const std::string& kind, const std::string& name) const {
    auto it = devices_.find(name);
    if (it == devices_.end()) return std::nullopt;
    const Device& device = it->second;
    if (kind == "host") return device.host;
    if (kind == "port") return std::to_string(device.port);
    if (kind == "addr") return device.host + ":" + std::to_string(device.port);
    return std::nullopt;
}

DevicePorts::Resolved DevicePorts::resolve(const std::string& text) {
    Resolved resolved;
    // A text without "{{" returns before the lock and the file read.
    std::size_t at = text.find("{{");
    if (at == std::string::npos) {
        resolved.text = text;
        return resolved;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    refresh();
    std::size_t from = 0;
    while (at != std::string::npos) {
        std::size_t end = text.find("}}", at);
        // An unclosed "{{" is no error: the rest is copied literally after the loop.
        if (end == std::string::npos) break;
        // For "a{{port:tv}}b", at is 1 and end is 10, so inner is "port:tv" and copying resumes at
        // 12.
        std::string inner = text.substr(at + 2, end - at - 2);
        std::size_t colon = inner.find(':');
        std::optional<std::string> value;
        if (colon != std::string::npos) value = valueOf(inner.substr(0, colon), inner.substr(colon + 1));
        if (!value) {
            resolved.error = fileError_.empty() ? "unknown device placeholder {{" + inner + "}}" : fileError_;
            return resolved;
        }
        resolved.text.append(text, from, at - from);
        resolved.text += *value;
        from = end + 2;
        at = text.find("{{", from);
    }
    resolved.text.append(text, from, std::string::npos);
    return resolved;
}

} // namespace pupitre::service
