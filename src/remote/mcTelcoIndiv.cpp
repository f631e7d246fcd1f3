/*
 * Drives the remote of whichever equipment is selected in its parent screen's list. One
 * background, button and menu are made at first set-up; later choices only change the texts and
 * load another document, with the choice read anew each time.
 */
#include "remote/mcTelcoIndiv.h"

#include "platform/display/Element.h"
#include "remote/mcInterfaceTI.h"
#include "shell/ScreenContext.h"

namespace pupitre {

using namespace display;

mcTelcoIndiv::mcTelcoIndiv(ScreenContext& app, mcInterfaceTI& screen) : EquipmentRemote(app, "clipTelcoIndiv"), Parent(screen) {
    app.platform.host().setGestureInput(true);
    createNavigator();
}

void mcTelcoIndiv::initVar() {
    Element* chosen = Parent.materielCourant.get();
    // No button chosen gives empty keys.
    KMateriel = chosen ? chosen->text("KMateriel") : "";
    KCategorie = chosen ? chosen->text("KCategorie") : "";
    setCurPage(0);
    lvMonMateriel = equipmentOfCategory(app_.session.monMateriel(), app_.session.KSalle(), KCategorie);
}

void mcTelcoIndiv::init() {
    // Comes first because the button below is built from KMateriel.
    initVar();
    createBackground("mcFondTelco3");
    mcBtnCurMat = createEquipmentButton("mcBtnCurMat", equipmentRecord(KMateriel));
    afficherMenu();
    chargeActions(false);
}

void mcTelcoIndiv::actualiser() {
    initVar();
    mcBtnCurMat->setText("KMateriel", KMateriel);
    mcBtnCurMat->setTextes(labelsOf(equipmentRecord(KMateriel)));
    chargeActions(false);
}

void mcTelcoIndiv::onSwipe(const Event& gesture) {
    stopAction();
    turnPage(gesture);
}

} // namespace pupitre
