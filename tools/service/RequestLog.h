#pragma once

#include "Answer.h"
#include "QueryText.h"

#include <QFile>
#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pupitre::service {

// One JSON line per request: time, endpoint, command, keys (the value of "MDP" written as
// "***"), status, and the reason of an error answer (for "MsgErrServeur", the data file).
// Written to the log file, or to standard error without one. Request lines are gathered and
// written together once the serving loop has run what was ready (or at 64 KiB), so a burst of
// requests costs one write; `flush` and the destructor write what is left, so a stop loses none.
// A line may reach the file a moment after its answer reached the client.
class RequestLog {
public:
    // Runs a piece of work on the serving loop once it has run what is ready.
    using Later = std::function<void(std::function<void()>)>;

    explicit RequestLog(const QString& file);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Without it, every line is written at once.
    void writeLater(Later later) { later_ = std::move(later); }
    void flush();

    // Read while the line is formed, never kept.
    struct Entry {
        std::string_view endpoint;
        std::string_view command;
        const QueryText::Keys* keys = nullptr;
        const Answer* answer = nullptr;
        std::string_view remark; // a request refused before any answer was formed
    };
    void write(const Entry& entry);
    // A line about the service itself (start, stop).
    void note(const std::string& text);

    static constexpr const char* Masked = "***";

    static constexpr qsizetype MaxGathered = 64 * 1024;

private:
    void writeLine(std::string_view line, bool now);
    void writeOut(const QByteArray& bytes);

    QFile file_;
    Later later_;
    std::mutex mutex_;
    QByteArray gathered_;
    bool flushAsked_ = false;
};

} // namespace pupitre::service
