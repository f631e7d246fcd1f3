/*
 * Forms one JSON line per request or service note and gathers the lines in a buffer shared under a
 * mutex. `write` and `note` both end in `writeLine`, which either writes the buffer out at once or
 * asks the serving loop for one later `flush`. `writeOut` sends the bytes to the file while it is
 * open, and to standard error otherwise. The function given to `writeLater` has to be set before
 * lines are logged from other threads, since it is stored without the lock.
 */
#include "RequestLog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <ctime>

#include <cstdio>

namespace pupitre::service {

RequestLog::RequestLog(const QString& file) {
    // Without a name the file is never opened, which is what sends the lines to standard error.
    if (file.isEmpty()) return;
    file_.setFileName(file);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        std::fprintf(stderr, "cannot open the log %s\n", file.toLocal8Bit().constData());
}

RequestLog::~RequestLog() { flush(); }

void RequestLog::writeOut(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (file_.isOpen()) {
        qint64 written = file_.write(bytes);
        // QFile buffers what it is given, so a full disk may show only at the flush; both results
        // are needed to count the lines as written.
        if (written == bytes.size() && file_.flush()) return;
        // A full disk or a lost file: these lines (some of which may have reached the file) and
        // the next ones go to stderr rather than nowhere.
        std::fprintf(stderr, "cannot write the log %s: %s\n", file_.fileName().toLocal8Bit().constData(),
                     file_.errorString().toLocal8Bit().constData());
        // Once closed, the file is not tried again: `isOpen` is false for each later call.
        file_.close();
    }
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void RequestLog::flush() {
    std::lock_guard lock(mutex_);
    // Cleared under the same lock that empties the buffer, so a line added afterwards asks for a
    // flush of its own.
    flushAsked_ = false;
    writeOut(gathered_);
    gathered_.clear();
}

void RequestLog::writeLine(std::string_view line, bool now) {
    bool ask = false;
    {
        std::lock_guard lock(mutex_);
        gathered_.append(line.data(), qsizetype(line.size()));
        gathered_ += '\n';
        // The size is tested after the line was added, so the buffer can pass the limit by part of
        // one line. The whole buffer is written, which keeps the lines in order.
        if (now || !later_ || gathered_.size() >= MaxGathered) {
            writeOut(gathered_);
            gathered_.clear();
            return;
        }
        // Only the first line since the last flush asks for one; those that follow are carried by
        // it.
        ask = !flushAsked_;
        flushAsked_ = true;
    }
    // Called after the lock is released: if `later_` ran the work at once, `flush` would otherwise
    // wait on a mutex this thread already holds.
    if (ask) later_([this] { flush(); });
}

namespace {

// A JSON string as QJsonDocument writes it: printable ASCII directly, anything else through Qt.
void appendString(std::string& out, std::string_view text) {
    // Bytes of 0x80 and above fail this test whether char is signed or not, so UTF-8 text goes
    // through Qt.
    bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (!plain) {
        QByteArray quoted = QJsonDocument(QJsonArray{QString::fromUtf8(text.data(), qsizetype(text.size()))})
                                .toJson(QJsonDocument::Compact);
        // The text was wrapped in an array to make a document; dropping the first and last byte
        // turns ["é"] into "é" with its quotes.
        out.append(quoted.constData() + 1, std::size_t(quoted.size() - 2));
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void appendField(std::string& out, const char* name, std::string_view text) {
    // A line holding only its opening brace has size 1, so the first field gets no comma.
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
    appendString(out, text);
}

// The time as Qt::ISODateWithMs writes it in UTC ("2026-05-01T12:00:00.123Z").
std::string timeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    char text[64];
    // tm counts years from 1900 and months from 0: 126 and 4 give "2026-05". The milliseconds are
    // cut, not rounded.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, int(now.tv_nsec / 1'000'000));
    return text;
}

} // namespace

// Written by hand, fields in the order QJsonObject keeps them (by name), as it would write them:
// a request line costs no document of its own.
void RequestLog::write(const Entry& entry) {
    std::string line;
    line.reserve(320);
    line += '{';
    appendField(line, "command", entry.command);
    appendField(line, "endpoint", entry.endpoint);
    if (entry.answer) {
        const Answer& answer = *entry.answer;
        if (!answer.failedFile.empty())
            appendField(line, "error", "cannot read the data file " + answer.failedFile +
                                           (answer.failure.empty() ? std::string() : ": " + answer.failure));
        else if (!answer.failure.empty())
            appendField(line, "error", answer.failure);
    }
    line += ",\"keys\":{";
    bool first = true;
    if (entry.keys)
        for (const auto& [name, value] : *entry.keys) {
            if (!first) line += ',';
            first = false;
            appendString(line, name);
            line += ':';
            appendString(line, name == "MDP" ? std::string_view(Masked) : std::string_view(value));
        }
    line += '}';
    if (entry.answer && !entry.answer->messageKey.empty()) appendField(line, "msg", entry.answer->messageKey);
    if (entry.answer && !entry.answer->note.empty()) appendField(line, "note", entry.answer->note);
    if (!entry.remark.empty()) appendField(line, "remark", entry.remark);
    if (entry.answer) line += ",\"status\":" + std::to_string(entry.answer->status);
    appendField(line, "time", timeNow());
    line += '}';
    writeLine(line, false);
}

void RequestLog::note(const std::string& text) {
    QJsonObject line;
    line.insert("time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert("service", QString::fromStdString(text));
    QByteArray json = QJsonDocument(line).toJson(QJsonDocument::Compact);
    // Written at once, together with the request lines gathered before it.
    writeLine(std::string_view(json.constData(), std::size_t(json.size())), true);
}

} // namespace pupitre::service
