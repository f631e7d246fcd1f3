#include "PageStore.h"

#include "RemoteGrid.h"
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

Loaded PageStore::equipmentPage(Member& member, const std::string& equipment) {
    Loaded pages = member.load(EquipmentPages);
    if (!pages.ok()) return pages;
    return build(member, placementsOf(pages.root(), equipment, false), Grid::Remote, member.path(EquipmentPages));
}

Loaded PageStore::activityPage(Member& member, const std::string& room, const std::string& theme) {
    Loaded pages = member.loadOrEmpty(activityPages(room), "InterfacesTU");
    if (!pages.ok()) return pages;
    pugi::xml_node placements = XmlText::withAttribute(pages.root(), "InterfaceTU", "KThmtq", theme);
    return build(member, placements, Grid::Fine, member.path(activityPages(room)));
}

Loaded PageStore::build(Member& member, pugi::xml_node placements, Grid grid, const std::string& pagesFile) {
    Loaded catalogue = member.load(Catalogue);
    if (!catalogue.ok()) return catalogue;
    std::map<std::string, pugi::xml_node> byKey;
    for (pugi::xml_node entry : catalogue.root().children("Action")) byKey[XmlText::child(entry, "Kctn")] = entry;

    Loaded page;
    pugi::xml_node root = XmlText::newRoot(page.document, "Interface");
    for (pugi::xml_node place : placements.children("Place")) {
        auto it = byKey.find(place.attribute("Kctn").value());
        std::string cell = place.attribute("PsMtrc").value();
        auto point = grid == Grid::Remote ? RemoteGrid::remote(cell) : RemoteGrid::fine(cell);
        if (it == byKey.end() || !point) {
            page.failedFile = pagesFile;
            page.error = "placement of an unknown action or at an unknown position: " + cell;
            return page;
        }
        pugi::xml_node entry = it->second;
        pugi::xml_node action = root.append_child("Action");
        action.append_attribute("Page").set_value(place.attribute("Page").value());
        XmlText::setChild(action, "Kctn", XmlText::child(entry, "Kctn"));
        XmlText::setChild(action, "Pg", place.attribute("Page").value());
        XmlText::setChild(action, "KMtrl", XmlText::child(entry, "KMtrl"));
        XmlText::setChild(action, "PsMtrc", cell);
        XmlText::setChild(action, "PosX", point->x);
        XmlText::setChild(action, "PosY", point->y);
        for (pugi::xml_node field : entry.children()) {
            std::string name = field.name();
            if (name != "Kctn" && name != "KMtrl") action.append_copy(field);
        }
    }
    return page;
}

} // namespace pupitre::service
