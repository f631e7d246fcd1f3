#pragma once

#include "Routes.h"

namespace pupitre::service {

// The master AV sequences of the room's activities ("Sequence.php": fExisteMasterSeqAV,
// fMasterSeqAV). The room keeps its couplings in "salles/<KSalle>/masterSeqAV.xml"
// (`Couplage` elements with `KThmtq` and `TpSq`); the summary counts their commands.
class SequenceHandler {
public:
    void addRoutes(Routes& routes);

    // An empty theme gives every activity of the room (the local files' form); an empty type,
    // every type.
    Loaded summary(Member& member, const std::string& room, const std::string& theme);
    Loaded couplings(Member& member, const std::string& room, const std::string& theme, const std::string& type);
};

} // namespace pupitre::service
