/*
 * Looks up equipment, actions and placements in documents the caller has loaded, and offers
 * single-page shortcuts over PageBuilder. The lookups return a matching node or a null one, and
 * the nodes point into the caller's document, which must outlive them. placementsOf can add an
 * element, but in memory only, so saving is left to the caller.
 */
#include "PageStore.h"

#include "PageBuilder.h"
#include "XmlText.h"

namespace pupitre::service {

pugi::xml_node PageStore::findEquipment(const Loaded& equipmentDocument, const std::string& equipment) {
    for (pugi::xml_node room : equipmentDocument.root().children("Salle"))
        if (pugi::xml_node found = XmlText::withAttribute(room, "Mtrl", "KMtrl", equipment)) return found;
    return {};
}

pugi::xml_node PageStore::findAction(const Loaded& catalogue, const std::string& action, const std::string& equipment) {
    for (pugi::xml_node entry : catalogue.root().children("Action"))
        if (action == XmlText::child(entry, "Kctn") && equipment == XmlText::child(entry, "KMtrl")) return entry;
    return {};
}

pugi::xml_node PageStore::placementsOf(pugi::xml_node pagesRoot, const std::string& equipment, bool create) {
    pugi::xml_node placements = XmlText::withAttribute(pagesRoot, "Interface", "KMtrl", equipment);
    if (!placements && create) {
        placements = pagesRoot.append_child("Interface");
        placements.append_attribute("KMtrl").set_value(equipment.c_str());
    }
    return placements;
}

// Key and page together name a placement: one action on pages "1" and "2" has two Place elements.
// Pages compare as text, so "1" and "01" differ.
pugi::xml_node PageStore::placement(pugi::xml_node placements, const std::string& action, const std::string& page) {
    for (pugi::xml_node place : placements.children("Place"))
        if (action == place.attribute("Kctn").value() && page == place.attribute("Page").value()) return place;
    return {};
}

pugi::xml_node PageStore::placementAt(pugi::xml_node placements, const std::string& cell, const std::string& page) {
    for (pugi::xml_node place : placements.children("Place"))
        if (cell == place.attribute("PsMtrc").value() && page == place.attribute("Page").value()) return place;
    return {};
}

// The builder is a temporary, so each call reads the files again; the page outlives it because its
// nodes are copies.
Loaded PageStore::equipmentPage(Member& member, const std::string& equipment) {
    return PageBuilder(member).equipmentPage(equipment);
}

Loaded PageStore::activityPage(Member& member, const std::string& room, const std::string& theme) {
    return PageBuilder(member).activityPage(room, theme);
}

} // namespace pupitre::service
