#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pupitre::homesim {

// Cuts a byte stream into text lines, each kept with its own end-of-line characters so the log
// shows exactly what arrived. A line ends at LF, at CR LF, or at a CR followed by anything else;
// a CR at the very end is held back because its LF may still be on the way.
class LineSplitter {
public:
    std::vector<std::string> feed(std::string_view bytes);
    bool hasRest() const { return !pending_.empty(); }
    // The bytes that have not made a line yet (called when the peer has gone quiet).
    std::string takeRest();

private:
    std::string pending_;
};

} // namespace pupitre::homesim
