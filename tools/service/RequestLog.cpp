#include "RequestLog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace pupitre::service {

RequestLog::RequestLog(const QString& file) {
    if (file.isEmpty()) return;
    file_.setFileName(file);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        std::fprintf(stderr, "cannot open the log %s\n", file.toLocal8Bit().constData());
}

RequestLog::~RequestLog() { flush(); }

void RequestLog::writeOut(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (file_.isOpen()) {
        file_.write(bytes);
        file_.flush();
    } else {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

void RequestLog::flush() {
    std::lock_guard lock(mutex_);
    flushAsked_ = false;
    writeOut(gathered_);
    gathered_.clear();
}

void RequestLog::writeLine(const QByteArray& line, bool now) {
    bool ask = false;
    {
        std::lock_guard lock(mutex_);
        gathered_ += line;
        gathered_ += '\n';
        if (now || !later_ || gathered_.size() >= MaxGathered) {
            writeOut(gathered_);
            gathered_.clear();
            return;
        }
        ask = !flushAsked_;
        flushAsked_ = true;
    }
    if (ask) later_([this] { flush(); });
}

void RequestLog::write(const Entry& entry) {
    QJsonObject keys;
    for (const auto& [name, value] : entry.keys)
        keys.insert(QString::fromStdString(name), name == "MDP" ? QString(Masked) : QString::fromStdString(value));
    QJsonObject line;
    line.insert("time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert("endpoint", QString::fromStdString(entry.endpoint));
    line.insert("command", QString::fromStdString(entry.command));
    line.insert("keys", keys);
    if (entry.answer) {
        line.insert("status", entry.answer->status);
        if (!entry.answer->messageKey.empty()) line.insert("msg", QString::fromStdString(entry.answer->messageKey));
        if (!entry.answer->failedFile.empty())
            line.insert("error", "cannot read the data file " + QString::fromStdString(entry.answer->failedFile) +
                                     (entry.answer->failure.empty() ? QString()
                                                                    : ": " + QString::fromStdString(entry.answer->failure)));
        else if (!entry.answer->failure.empty())
            line.insert("error", QString::fromStdString(entry.answer->failure));
        if (!entry.answer->note.empty()) line.insert("note", QString::fromStdString(entry.answer->note));
    }
    if (!entry.remark.empty()) line.insert("remark", QString::fromStdString(entry.remark));
    writeLine(QJsonDocument(line).toJson(QJsonDocument::Compact), false);
}

void RequestLog::note(const std::string& text) {
    QJsonObject line;
    line.insert("time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert("service", QString::fromStdString(text));
    writeLine(QJsonDocument(line).toJson(QJsonDocument::Compact), true);
}

} // namespace pupitre::service
