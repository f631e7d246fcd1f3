#pragma once

#include "platform/LocalTime.h"
#include "platform/Loop.h"

#include <functional>
#include <string>

namespace pupitre {

// The diagnostic trace of the engine and its connections: "[h:m:s:ms] - text" in local time,
// numbers without leading zeros, to the console and, when asked, appended to "traces.log".
class TraceWriter {
public:
    using Sink = std::function<void(const std::string& line)>;

    // toFile appends one line to the trace file (its ending is the file writer's business).
    TraceWriter(Loop& loop, Sink toFile);

    void write(const std::string& text, bool on, bool alsoToFile);
    static std::string line(const LocalTime& time, const std::string& text);

    // Where traced lines go besides the file; standard error unless replaced.
    Sink console;

private:
    Loop& loop_;
    Sink toFile_;
};

} // namespace pupitre
