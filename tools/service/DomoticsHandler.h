#pragma once

#include "Routes.h"

namespace pupitre::service {

// The room's home automation: module groups and their command groups ("Groupe_Module.php",
// "Groupe_Commande.php") and the Futronix lighting settings and scenes ("FUTRONIX_Gen.php",
// "FUTRONIX_Scene.php"). A room without them answers empty documents.
class DomoticsHandler {
public:
    void addRoutes(Routes& routes);

    Loaded moduleGroups(Member& member, const std::string& room);
    Loaded commandGroups(Member& member, const std::string& room);
    Loaded lightingSettings(Member& member, const std::string& room);
    Loaded lightingScenes(Member& member, const std::string& room);
};

} // namespace pupitre::service
