/*
 * Keeps unfinished bytes between calls, so a frame cut anywhere, even between its two #
 * characters, comes out whole later.
 */
#include "framing/OwnFrameSplitter.h"

namespace pupitre::homesim {

std::vector<std::string> OwnFrameSplitter::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<std::string> frames;
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find("##", start)) != std::string::npos; start = end + 2)
        frames.push_back(pending_.substr(start, end + 2 - start));
    // With "*1##*2" pending, start is 4 here: "*1##" has gone out and "*2" stays.
    pending_.erase(0, start);
    return frames;
}

std::string OwnFrameSplitter::takeRest() {
    std::string rest;
    rest.swap(pending_);
    return rest;
}

} // namespace pupitre::homesim
