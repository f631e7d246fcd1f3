#include "domotics/mcDomotique.h"

#include "domotics/SlotGrid.h"
#include "domotics/mcGroupeModules.h"
#include "shell/Application.h"

namespace pupitre {

using namespace display;

mcDomotique::mcDomotique(Application& app) : DomoticsScreen(app, "clipDomotique", "mcFondDomotique") {}

void mcDomotique::chargeGroupeModule() {
    std::string room = app_.globals.KSalle;
    SalleCourante = room;
    requestForRoom("Groupe_Module.php", "fgetAllGroupe_Module", "Groupes_Modules_" + room + ".xml", room,
                   [this, room](const ServiceAnswer& answer) { chargeSequenceDom(answer, room); });
}

void mcDomotique::chargeSequenceDom(const ServiceAnswer& answer, const std::string& room) {
    lvGroupeModule = answer.document;
    if (showsMessage(answer)) return;
    requestForRoom("Groupe_Commande.php", "fgetAllGroupe_Commande", "Groupe_Commande_" + room + ".xml", room,
                   [this](const ServiceAnswer& commands) { afficheGroupeModule(commands); });
}

void mcDomotique::afficheGroupeModule(const ServiceAnswer& answer) {
    lvGroupeCommande = answer.document;
    if (showsMessage(answer)) return;
    reloadMenuSequences();
    if (Element* old = mcGroupesModules.get()) old->removeFromParent();
    auto* panels = add<Element>("mcGroupesModules");
    panels->setPosition(clipSkinFond->getPadG() + 14, clipSkinFond->getPadH() + 8);
    mcGroupesModules = ElementRef(panels);
    for (const SlotGrid::Slot& slot : SlotGrid::filled(lvGroupeModule->document_element())) {
        auto* panel = panels->add<mcGroupeModules>(app_, *this, lvGroupeModule, slot.group, slot.key);
        panel->setPosition(slot.x, slot.y);
        panel->afficheEtat("Affichage");
    }
    appear();
}

} // namespace pupitre
