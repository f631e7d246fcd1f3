/*
 * Serves four per-room documents of home automation. Each route goes through answerForRoom, which
 * checks the room and then calls the matching read method, and that method loads one file from the
 * room's folder.
 */
#include "DomoticsHandler.h"

#include "HomeHandler.h"

namespace pupitre::service {

void DomoticsHandler::addRoutes(Routes& routes) {
    // Turns a read method into a route handler, so the four routes share one room check. The
    // handler keeps the raw self pointer, so this object must outlive the routes.
    auto roomRead = [](Loaded (DomoticsHandler::*read)(Member&, const std::string&), DomoticsHandler* self) {
        return [self, read](const Call& call, Member& member) {
            return answerForRoom(call, member, [&](const std::string& room) { return (self->*read)(member, room); });
        };
    };
    routes.add("Groupe_Module.php", "fgetAllGroupe_Module", roomRead(&DomoticsHandler::moduleGroups, this));
    routes.add("Groupe_Commande.php", "fgetAllGroupe_Commande", roomRead(&DomoticsHandler::commandGroups, this));
    routes.add("FUTRONIX_Gen.php", "fgetInfo", roomRead(&DomoticsHandler::lightingSettings, this));
    routes.add("FUTRONIX_Scene.php", "fgetAll", roomRead(&DomoticsHandler::lightingScenes, this));
}

Loaded DomoticsHandler::moduleGroups(Member& member, const std::string& room) {
    // The root name is used only when the file is missing; an existing file keeps its own root.
    return member.loadOrEmpty(Member::roomFolder(room) + "groupesModules.xml", "Groupes_Modules");
}

Loaded DomoticsHandler::commandGroups(Member& member, const std::string& room) {
    return member.loadOrEmpty(Member::roomFolder(room) + "groupesCommandes.xml", "Groupe_Commande");
}

Loaded DomoticsHandler::lightingSettings(Member& member, const std::string& room) {
    return member.loadOrEmpty(Member::roomFolder(room) + "futronixGen.xml", "FUTRONIX_Gen");
}

Loaded DomoticsHandler::lightingScenes(Member& member, const std::string& room) {
    return member.loadOrEmpty(Member::roomFolder(room) + "futronixScenes.xml", "FUTRONIX_Scenes");
}

} // namespace pupitre::service
