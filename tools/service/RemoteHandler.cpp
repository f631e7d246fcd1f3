/*
 * Answers the requests for remote pages and carries out the three edits of an equipment's
 * placements. Each edit goes through `prepare`, which checks the keys and loads the stored pages,
 * then makes its own checks on the cell and page. Only then does it alter the document in memory
 * and hand it to `saved`, so a refusal leaves the store as it was. The edits are registered as
 * changes, which makes the reading, checking and writing one unit of the store.
 */
#include "RemoteHandler.h"

#include "FileListRule.h"
#include "HomeHandler.h"
#include "PageStore.h"
#include "RemoteGrid.h"
#include "XmlText.h"

#include <algorithm>

namespace pupitre::service {

bool EditKeys::isNumber(const std::string& text) {
    // At most nine digits, so that `std::stoi` on an accepted text always fits an int.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool EditKeys::isPage(const std::string& page) {
    // `isNumber` must come first: it rules out the empty text and whatever `std::stoi` would throw
    // on. "0" and "99" pass, "07" and "100" do not.
    return isNumber(page) && (page == "0" || page[0] != '0') && std::stoi(page) <= RemoteHandler::MaxPage;
}

Answer doneAnswer() {
    pugi::xml_document document;
    XmlText::newRoot(document, "Reponse").append_child("Resultat").text().set("OK");
    return Answer::document(document);
}

// The routes keep `this`, so the handler must live as long as they can be called.
void RemoteHandler::addRoutes(Routes& routes) {
    routes.add("Interface.php", "fgetSome", [this](const Call& c, Member& m) { return equipmentPage(c, m); });
    routes.add("InterfaceTU.php", "fgetSome", [this](const Call& c, Member& m) { return activityPage(c, m); });
    routes.addChange("Interface.php", "fcreer", [this](const Call& c, Member& m) { return place(c, m); });
    routes.addChange("Interface.php", "fsetPosMatrice", [this](const Call& c, Member& m) { return move(c, m); });
    routes.addChange("Interface.php", "fsupprimer", [this](const Call& c, Member& m) { return remove(c, m); });
}

Answer RemoteHandler::equipmentPage(const Call& call, Member& member) {
    std::string equipment = call.value("KMateriel");
    if (!FileListRule::isKey(equipment)) return Answer::message(Messages::Request);
    Loaded owned = member.load("materiel.xml");
    if (!owned.ok()) return Answer::serverError(owned.failedFile, owned.error);
    // A well-formed key is not enough: the equipment must also be found in the member's own
    // "materiel.xml".
    if (!PageStore::findEquipment(owned, equipment)) return Answer::message(Messages::Request);
    return answerFor(PageStore::equipmentPage(member, equipment));
}

Answer RemoteHandler::activityPage(const Call& call, Member& member) {
    std::string theme = call.value("KThematique");
    if (!FileListRule::isKey(theme)) return Answer::message(Messages::Request);
    return answerForRoom(call, member,
                         [&](const std::string& room) { return PageStore::activityPage(member, room, theme); });
}

namespace {

// What every edit names: the equipment, the action of that equipment and the page.
struct Edit {
    // `placements` is a handle into the document held by `pages`, so the two stay together until
    // the edit is saved.
    Loaded pages;
    pugi::xml_node placements;
    std::string equipment, action, page;
};

// Fills `edit` and returns nothing when the edit may go on; otherwise returns the answer to send.
// The keys are checked before any document is loaded. A key that is malformed or not found gives
// Refused, a document that cannot be loaded gives a server error.
std::optional<Answer> prepare(const Call& call, Member& member, Edit& edit, bool createPlacements) {
    edit.equipment = call.value("KMateriel");
    edit.action = call.value("KAction");
    edit.page = call.value("Page");
    if (!FileListRule::isKey(edit.equipment) || !EditKeys::isNumber(edit.action) || !EditKeys::isPage(edit.page))
        return Answer::message(Messages::Refused);
    Loaded owned = member.load("materiel.xml");
    Loaded catalogue = member.load(PageStore::Catalogue);
    for (Loaded* loaded : {&owned, &catalogue})
        if (!loaded->ok()) return Answer::serverError(loaded->failedFile, loaded->error);
    if (!PageStore::findEquipment(owned, edit.equipment) ||
        !PageStore::findAction(catalogue, edit.action, edit.equipment))
        return Answer::message(Messages::Refused);
    edit.pages = member.loadStored(PageStore::EquipmentPages);
    if (!edit.pages.ok()) return Answer::serverError(edit.pages.failedFile, edit.pages.error);
    edit.placements = PageStore::placementsOf(edit.pages.root(), edit.equipment, createPlacements);
    return std::nullopt;
}

// The highest page that has a placement, or 0 when there is none; a missing "Page" attribute also
// counts as 0.
int lastPage(pugi::xml_node placements) {
    int last = 0;
    for (pugi::xml_node place : placements.children("Place")) last = std::max(last, place.attribute("Page").as_int());
    return last;
}

// Writes the whole pages document; "OK" is answered only once the save has succeeded.
Answer saved(Member& member, Edit& edit) {
    std::string error;
    if (!member.save(PageStore::EquipmentPages, edit.pages.document, error))
        return Answer::serverError(member.path(PageStore::EquipmentPages), "cannot write: " + error);
    return doneAnswer();
}

} // namespace

Answer RemoteHandler::place(const Call& call, Member& member) {
    Edit edit;
    // Placements may be created here, as this can be the equipment's first one. They exist only in
    // memory until `saved`, so the refusals below still store nothing.
    if (auto refusal = prepare(call, member, edit, true)) return *refusal;
    std::string cell = call.value("PosMatrice");
    // One page past the last is accepted, which is how a new page begins: with placements up to
    // page 3, page 4 passes and page 5 is refused.
    bool pageExists = std::stoi(edit.page) <= lastPage(edit.placements) + 1;
    // A cell holds one action per page, and an action stands once on a page, though it may stand
    // on several pages.
    if (!RemoteGrid::remote(cell) || !pageExists || PageStore::placementAt(edit.placements, cell, edit.page) ||
        PageStore::placement(edit.placements, edit.action, edit.page))
        return Answer::message(Messages::Refused);
    pugi::xml_node place = edit.placements.append_child("Place");
    place.append_attribute("Kctn").set_value(edit.action.c_str());
    place.append_attribute("Page").set_value(edit.page.c_str());
    place.append_attribute("PsMtrc").set_value(cell.c_str());
    return saved(member, edit);
}

Answer RemoteHandler::move(const Call& call, Member& member) {
    Edit edit;
    if (auto refusal = prepare(call, member, edit, false)) return *refusal;
    std::string cell = call.value("PosMatrice");
    pugi::xml_node place = PageStore::placement(edit.placements, edit.action, edit.page);
    pugi::xml_node occupant = PageStore::placementAt(edit.placements, cell, edit.page);
    // The action may be its own occupant: a move to the cell it already has is saved and answered
    // "OK".
    if (!place || !RemoteGrid::remote(cell) || (occupant && occupant != place)) return Answer::message(Messages::Refused);
    place.attribute("PsMtrc").set_value(cell.c_str());
    return saved(member, edit);
}

Answer RemoteHandler::remove(const Call& call, Member& member) {
    Edit edit;
    if (auto refusal = prepare(call, member, edit, false)) return *refusal;
    pugi::xml_node place = PageStore::placement(edit.placements, edit.action, edit.page);
    if (!place) return Answer::message(Messages::Refused);
    // Only this node goes; the other placements keep their page numbers. Removing the sole
    // placement of the last page lowers what `lastPage` gives, and with it the next page `place`
    // accepts.
    edit.placements.remove_child(place);
    return saved(member, edit);
}

} // namespace pupitre::service
