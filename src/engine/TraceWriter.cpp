/*
 * Stamps a trace text with the loop's local time and hands the same finished line to the console
 * sink and, when asked, to the file sink.
 */
#include "engine/TraceWriter.h"

#include <iostream>

namespace pupitre {

TraceWriter::TraceWriter(Loop& loop, Sink toFile)
    : console([](const std::string& line) { std::clog << line << '\n'; }), loop_(loop), toFile_(std::move(toFile)) {}

std::string TraceWriter::line(const LocalTime& t, const std::string& text) {
    // Nothing is padded: 9:05:03 and 7 ms gives "[9:5:3:7] - ".
    return "[" + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second) + ":" +
           std::to_string(t.millisecond) + "] - " + text;
}

void TraceWriter::write(const std::string& text, bool on, bool alsoToFile) {
    if (!on) return;
    std::string traced = line(loop_.localTime(), text);
    if (console) console(traced);
    if (alsoToFile && toFile_) toFile_(traced);
}

} // namespace pupitre
