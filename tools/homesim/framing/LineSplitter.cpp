/*
 * Cuts a stream into lines ended by LF, CR or CRLF, each returned with its ending; an unfinished
 * line waits in pending_.
 */
#include "framing/LineSplitter.h"

namespace pupitre::homesim {

std::vector<std::string> LineSplitter::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        char c = pending_[i];
        if (c != '\n' && c != '\r') continue;
        if (c == '\r') {
            // An LF may still follow in the next bytes, so "ab\r" waits.
            if (i + 1 == pending_.size()) break;
            if (pending_[i + 1] == '\n') ++i;
        }
        lines.push_back(pending_.substr(start, i + 1 - start));
        start = i + 1;
    }
    pending_.erase(0, start);
    return lines;
}

// Hands over the unfinished line and leaves the splitter empty.
std::string LineSplitter::takeRest() {
    std::string rest;
    rest.swap(pending_);
    return rest;
}

} // namespace pupitre::homesim
