/*
 * Serves the action catalogue in two ways: it lists the actions of one piece of equipment that a
 * page does not hold yet, and it stores the code of an action. The three storing routes share
 * storeCode and differ only in their query key and the driver codes they accept. Both paths check
 * the query first, then load the member's files and look up the records, so a refused request
 * saves nothing.
 */
#include "ActionHandler.h"

#include "FileListRule.h"
#include "HomeHandler.h"
#include "PageStore.h"
#include "RemoteHandler.h"
#include "XmlText.h"

#include <set>

namespace pupitre::service {

void ActionHandler::addRoutes(Routes& routes) {
    routes.add("Action.php", "fgetActionNotPlaced", [this](const Call& c, Member& m) { return notPlaced(c, m); });
    routes.addChange("Action.php", "setGCCommande",
               [this](const Call& c, Member& m) { return storeCode(c, m, "GCCommande", {"7"}); });
    routes.addChange("Action.php", "setHTTPCommande",
               [this](const Call& c, Member& m) { return storeCode(c, m, "HTTPCommande", {"3"}); });
    routes.addChange("Action.php", "setRS232Commande",
               [this](const Call& c, Member& m) { return storeCode(c, m, "RS232Commande", {"1", "2", "4", "20"}); });
}

Answer ActionHandler::notPlaced(const Call& call, Member& member) {
    std::string category = call.value("KCategorie");
    std::string equipment = call.value("KMateriel");
    std::string page = call.value("Page");
    std::string advanced = call.value("Avancee");
    if (!FileListRule::isKey(category) || !FileListRule::isKey(equipment) || !EditKeys::isPage(page) ||
        (advanced != "0" && advanced != "1"))
        return Answer::message(Messages::Request);
    Loaded owned = member.load("materiel.xml");
    Loaded catalogue = member.load(PageStore::Catalogue);
    Loaded pages = member.load(PageStore::EquipmentPages);
    for (Loaded* loaded : {&owned, &catalogue, &pages})
        if (!loaded->ok()) return Answer::serverError(loaded->failedFile, loaded->error);
    pugi::xml_node record = PageStore::findEquipment(owned, equipment);
    // The category must agree with the one recorded for the equipment; a request in which the two
    // differ is refused.
    if (!record || category != XmlText::child(record, "KCtgr")) return Answer::message(Messages::Request);

    // Holds the actions placed on the requested page alone, so an action placed only on another
    // page is still listed.
    std::set<std::string> onPage;
    pugi::xml_node placements = PageStore::placementsOf(pages.root(), equipment, false);
    for (pugi::xml_node place : placements.children("Place"))
        if (page == place.attribute("Page").value()) onPage.insert(place.attribute("Kctn").value());

    // With actions 12 and 13 of this equipment, both of the requested Vnc, and 12 already on the
    // page, only 13 stays. The pruning is done on the loaded document, which becomes the answer
    // and is not saved.
    XmlText::keepOnly(catalogue.root(), "Action", [&](pugi::xml_node action) {
        return equipment == XmlText::child(action, "KMtrl") && advanced == XmlText::child(action, "Vnc") &&
               !onPage.count(XmlText::child(action, "Kctn"));
    });
    return Answer::document(catalogue.document);
}

Answer ActionHandler::storeCode(const Call& call, Member& member, const char* codeKey,
                                std::initializer_list<const char*> drivers) {
    std::string equipment = call.value("KMateriel");
    std::string action = call.value("KAction");
    // An absent key is refused below, but a key given with an empty value passes and stores an
    // empty code.
    std::string code = call.value(codeKey);
    // A stored code is the member's own text: it must not read as a device placeholder.
    if (!FileListRule::isKey(equipment) || !EditKeys::isNumber(action) || !call.has(codeKey) ||
        code.size() > MaxCodeLength || code.find("{{") != std::string::npos)
        return Answer::message(Messages::Refused);
    Loaded owned = member.load("materiel.xml");
    if (!owned.ok()) return Answer::serverError(owned.failedFile, owned.error);
    pugi::xml_node record = PageStore::findEquipment(owned, equipment);
    std::string driver = XmlText::child(record, "PltPr");
    bool driverMatches = false;
    // For setRS232Commande the list is 1, 2, 4 and 20, so equipment whose PltPr is "7" is refused
    // there, while setGCCommande takes it.
    for (const char* accepted : drivers) driverMatches = driverMatches || driver == accepted;
    if (!record || !driverMatches) return Answer::message(Messages::Refused);

    Loaded catalogue = member.loadStored(PageStore::Catalogue);
    if (!catalogue.ok()) return Answer::serverError(catalogue.failedFile, catalogue.error);
    pugi::xml_node target = PageStore::findAction(catalogue, action, equipment);
    if (!target) return Answer::message(Messages::Refused);
    // An advanced action of behaviour "1" sends the code of the standard action it is based on.
    for (pugi::xml_node entry : catalogue.root().children("Action")) {
        // Storing a code for action 12 also reaches an entry of the same equipment with BsSr 12,
        // Vnc 1 and Cmprtmnt 1. An entry with another Cmprtmnt keeps its own code.
        bool based = equipment == XmlText::child(entry, "KMtrl") && action == XmlText::child(entry, "BsSr") &&
                     XmlText::child(entry, "Vnc") == "1" && XmlText::child(entry, "Cmprtmnt") == "1";
        if (entry == target || based) XmlText::setChild(entry, "Cd_IR", code);
    }
    std::string error;
    // One save after the loop writes the action and the entries based on it together, so they are
    // not left to separate writes.
    if (!member.save(PageStore::Catalogue, catalogue.document, error))
        return Answer::serverError(member.path(PageStore::Catalogue), "cannot write: " + error);
    return doneAnswer();
}

} // namespace pupitre::service
