#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pupitre::homesim {

// Cuts an OpenWebNet byte stream into frames: every frame ends with "##", and "##" appears
// nowhere else in a frame, so a gateway can answer frames that arrive joined or split.
class OwnFrameSplitter {
public:
    std::vector<std::string> feed(std::string_view bytes);
    bool hasRest() const { return !pending_.empty(); }
    std::string takeRest();

private:
    std::string pending_;
};

} // namespace pupitre::homesim
