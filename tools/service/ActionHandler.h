#pragma once

#include "Routes.h"

namespace pupitre::service {

// The action catalogue as the layout editor and the learning editor use it ("Action.php":
// fgetActionNotPlaced, setGCCommande, setHTTPCommande, setRS232Commande).
class ActionHandler {
public:
    void addRoutes(Routes& routes);

    // The longest code a member may store; longer ones are refused, not cut.
    static constexpr std::size_t MaxCodeLength = 8000;

private:
    Answer notPlaced(const Call& call, Member& member);
    // Stores the code of one action; `codeKey` names the query key, `drivers` the driver codes
    // (`PltPr` of the equipment) this family of code belongs to.
    Answer storeCode(const Call& call, Member& member, const char* codeKey, std::initializer_list<const char*> drivers);
};

} // namespace pupitre::service
