/*
 * Turns a page's action node into a fresh command record for each press, and resets the element's
 * repeat and picture state.
 */
#include "remote/mcAction.h"

#include "remote/RemotePages.h"

namespace pupitre {

mcAction::mcAction(std::string name, XmlDocument page, pugi::xml_node action)
    : Element(std::move(name)), ActionElement(action), page_(std::move(page)) {
    iElement = RemotePages::integer(recordField("Kctn")).value_or(0);
    KMateriel = recordField("KMtrl");
}

void mcAction::buildCommand(pugi::xml_node equipmentOf) {
    // Nodes taken earlier from Commande() become invalid here; an empty equipment node simply adds
    // no fields.
    command_.reset();
    pugi::xml_node record = command_.append_child(ActionElement.name());
    for (pugi::xml_attribute a : ActionElement.attributes()) record.append_copy(a);
    // Where both have a field of the same name, the equipment's comes first.
    for (pugi::xml_node field : equipmentOf.children()) record.append_copy(field);
    for (pugi::xml_node field : ActionElement.children()) record.append_copy(field);
}

void mcAction::stopRepeat() {
    intervalID.stop();
    bIntervalOn = false;
}

void mcAction::supprSkin() {
    if (clipSkin) clipSkin->removeFromParent();
    // Cleared so that a second call skips the removal instead of using a stale pointer.
    clipSkin = nullptr;
    appearance = Appearance::PersoOn;
}

} // namespace pupitre
