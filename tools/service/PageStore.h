#pragma once

#include "Member.h"

#include <map>
#include <optional>
#include <string>

namespace pupitre::service {

// The member's actions and where they stand. Every action is described once, in the action
// catalogue ("actions.xml"); the pages only place actions by key ("interfaces.xml" for the
// per-equipment pages on the remote grid, "salles/<KSalle>/interfacesTU.xml" for the single
// remote of each activity on the fine grid). A page document joins the two, so a stored code
// shows on every page of its action, and an action taken off a page is offered again.
class PageStore {
public:
    static constexpr const char* Catalogue = "actions.xml";
    static constexpr const char* EquipmentPages = "interfaces.xml";
    static std::string activityPages(const std::string& room) { return Member::roomFolder(room) + "interfacesTU.xml"; }

    // The remote-page document of one equipment, or of one activity of a room (PageBuilder
    // builds many from one reading of the files).
    static Loaded equipmentPage(Member& member, const std::string& equipment);
    static Loaded activityPage(Member& member, const std::string& room, const std::string& theme);

    // The equipment record (`Mtrl` of "materiel.xml", any room), empty when unknown.
    static pugi::xml_node findEquipment(const Loaded& equipmentDocument, const std::string& equipment);
    // The catalogue's action of that key and equipment, empty when unknown.
    static pugi::xml_node findAction(const Loaded& catalogue, const std::string& action, const std::string& equipment);
    // The placements (`Interface` with `KMtrl`) of one equipment; created when `create`.
    static pugi::xml_node placementsOf(pugi::xml_node pagesRoot, const std::string& equipment, bool create);
    static pugi::xml_node placement(pugi::xml_node placements, const std::string& action, const std::string& page);
    static pugi::xml_node placementAt(pugi::xml_node placements, const std::string& cell, const std::string& page);
};

} // namespace pupitre::service
