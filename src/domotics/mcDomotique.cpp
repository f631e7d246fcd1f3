/*
 * Loads a room's module groups and command groups and draws one panel per filled grid slot. Each
 * drawing replaces the whole container of panels; the panels later read lvGroupeCommande through
 * the reference to this screen that they are given.
 */
#include "domotics/mcDomotique.h"

#include "domotics/SlotGrid.h"
#include "domotics/mcGroupeModules.h"
#include "shell/ScreenContext.h"

namespace pupitre {

using namespace display;

mcDomotique::mcDomotique(ScreenContext& app) : DomoticsScreen(app, "clipDomotique", "mcFondDomotique") {}

// Note the plural of the module groups' file and the singular of the command groups'.
void mcDomotique::chargeGroupeModule() {
    loadRoom({"Groupe_Module.php", "fgetAllGroupe_Module", "Groupes_Modules_"},
             {"Groupe_Commande.php", "fgetAllGroupe_Commande", "Groupe_Commande_"});
}

void mcDomotique::afficheGroupeModule() {
    if (Element* old = mcGroupesModules.get()) old->removeFromParent();
    auto* panels = add<Element>("mcGroupesModules");
    panels->setPosition(clipSkinFond->getPadG() + 14, clipSkinFond->getPadH() + 8);
    mcGroupesModules = ElementRef(panels);
    for (const SlotGrid::Slot& slot : SlotGrid::filled(lvGroupeModule->document_element())) {
        // pugixml nodes are handles that do not own their tree, so the panel also receives the
        // document its node belongs to.
        auto* panel = panels->add<mcGroupeModules>(app_, *this, lvGroupeModule, slot.group, slot.key);
        panel->setPosition(slot.x, slot.y);
        panel->showState("Affichage");
    }
}

bool mcDomotique::nothingToShow() const {
    const Element* panels = mcGroupesModules.get();
    // A panel drawn empty still counts as a child, so a room of such panels does not get the
    // notice.
    return !panels || panels->numChildren() == 0;
}

} // namespace pupitre
