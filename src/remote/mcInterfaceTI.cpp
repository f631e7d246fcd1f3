/*
 * Shows the current room's equipment as a list of buttons and keeps one remote beside it for the
 * chosen entry. The background loads first, since its size and padding place both the list and the
 * remote; each end of loading, and each later showing, rebuilds the list from the session's
 * document. A choice is passed on through materielCourant, which the remote reads when it sets
 * itself up or switches.
 */
#include "remote/mcInterfaceTI.h"

#include "remote/mcTelcoIndiv.h"
#include "shell/ScreenContext.h"
#include "shell/ColumnLayout.h"
#include "shell/SkinnedButton.h"

namespace pupitre {

using namespace display;

mcInterfaceTI::mcInterfaceTI(ScreenContext& app) : FrontScreen("clipTelcoIndiv"), app_(app) {}

void mcInterfaceTI::afficher(bool) {
    if (!mcFondTI) {
        mcFondTI = static_cast<mcBoutonInterface*>(addChildAt(std::make_unique<mcBoutonInterface>(app_), 0));
        mcFondTI->setName("mcFondTI");
        mcFondTI->chargeSkin("mcFondTI", {.notify = this});
    } else {
        afficheMateriel();
    }
    setVisible(true);
}

void mcInterfaceTI::masquer() { setVisible(false); }

// Each load of the background (the AV menu bar refreshes it when it opens the screen) draws
// the list again.
void mcInterfaceTI::finChargement(mcBoutonInterface& element) {
    if (&element == mcFondTI) afficheMateriel();
}

void mcInterfaceTI::afficheMateriel() {
    if (Element* old = mcListeMateriel.get()) old->removeFromParent();
    // The reference pointed into the list just removed; cleared, it also leaves the new list
    // without a highlighted entry.
    materielCourant = ElementRef();
    auto* list = add<Element>("mcListeMateriel");
    mcListeMateriel = ElementRef(list);
    double top = mcFondTI->getPadH() + 8;
    list->setPosition(mcFondTI->getPadG() + 4, top);
    // Height left for a column: with a background 600 high, padding 30 above and 20 below, top is
    // 38 and 542 remain.
    ColumnLayout layout(4, 2, mcFondTI->getHeight() - mcFondTI->getPadB() - top);
    pugi::xml_node roomNode = app_.session.monMateriel() ? app_.session.monMateriel()->document_element().find_child_by_attribute(
                                               "Salle", "KSll", app_.session.KSalle().c_str())
                                         : pugi::xml_node();
    for (pugi::xml_node mtrl : roomNode.children("Mtrl")) {
        auto* b = addSkinned(app_, *list,
                             {.name = mtrl.attribute("KMtrl").value(),
                              .skin = "mcBtnLstMateriel",
                              .captions = {mtrl.child_value("LCtgr"), mtrl.child_value("LMrqu"),
                                           mtrl.child_value("LMtrl")}});
        b->setText("KMateriel", mtrl.child_value("KMtrl"));
        b->setText("KCategorie", mtrl.child_value("KCtgr"));
        b->on(EventType::Release, [this, b](Event&) { materielSelect(*b); });
        layout.place(*b);
    }
    // The remote stays in front of the list.
    if (clipTelcoIndiv) bringToFront(clipTelcoIndiv);
}

void mcInterfaceTI::materielSelect(mcBoutonInterface& button) {
    // Off before on, so that tapping the highlighted entry again leaves it highlighted.
    if (auto* previous = dynamic_cast<mcBoutonInterface*>(materielCourant.get())) previous->texteAllOff();
    button.texteAllOn();
    // Set before the remote is called: init and actualiser both read the equipment and category
    // from this button.
    materielCourant = ElementRef(&button);
    if (!clipTelcoIndiv) {
        clipTelcoIndiv = add<mcTelcoIndiv>(app_, *this);
        clipTelcoIndiv->setPosition(mcFondTI->x() + mcFondTI->getWidth(), 0);
        clipTelcoIndiv->init();
    } else if (clipTelcoIndiv->bConfiguration) {
        // A choice in edit mode only ends it; the next choice loads the equipment.
        clipTelcoIndiv->configurer();
    } else {
        clipTelcoIndiv->actualiser();
    }
}

} // namespace pupitre
