#pragma once

#include <string>

namespace pupitre::homesim {

// What a unit's IR learner hears by itself, as if a remote were pointed at it and a button
// pressed ("learns" of a Global Caché unit): the text it sends, that long after learning begins
// (after "get_IRL", or once a client is connected to a GC-100's learner port).
struct LearnerCode {
    std::string code;
    int afterMs = 1500;
    bool enabled() const { return !code.empty(); }
};

} // namespace pupitre::homesim
