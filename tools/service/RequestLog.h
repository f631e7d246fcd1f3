#pragma once

#include "Answer.h"
#include "QueryText.h"

#include <QFile>
#include <QString>

#include <string>

namespace pupitre::service {

// One JSON line per request: time, endpoint, command, keys (the value of "MDP" written as
// "***"), status, and the reason of an error answer (for "MsgErrServeur", the data file).
// Written to the log file, or to standard error without one.
class RequestLog {
public:
    explicit RequestLog(const QString& file);

    struct Entry {
        std::string endpoint;
        std::string command;
        QueryText::Keys keys;
        const Answer* answer = nullptr;
        std::string remark; // a request refused before any answer was formed
    };
    void write(const Entry& entry);
    // A line about the service itself (start, stop).
    void note(const std::string& text);

    static constexpr const char* Masked = "***";

private:
    void writeLine(const QByteArray& line);

    QFile file_;
};

} // namespace pupitre::service
