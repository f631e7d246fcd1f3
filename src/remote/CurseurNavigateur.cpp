/*
 * Creates both looks of a page dot up front, hidden until the first estSelectionne shows one of
 * them, and positions each when its load is reported.
 */
#include "remote/CurseurNavigateur.h"

namespace pupitre {

CurseurNavigateur::CurseurNavigateur(ScreenContext& app, std::string name) : Element(std::move(name)) {
    mcCurseurPageOn = add<mcBoutonInterface>(app);
    mcCurseurPageOff = add<mcBoutonInterface>(app);
    mcCurseurPageOn->setVisible(false);
    mcCurseurPageOff->setVisible(false);
    mcCurseurPageOn->chargeSkin("mcCurseurPageOn", {.notify = this});
    mcCurseurPageOff->chargeSkin("mcCurseurPageOff", {.notify = this});
}

void CurseurNavigateur::estSelectionne(bool selected) {
    selected_ = selected;
    mcCurseurPageOn->setVisible(selected);
    mcCurseurPageOff->setVisible(!selected);
}

void CurseurNavigateur::finChargement(mcBoutonInterface& look) {
    // A picture 20 wide and 20 high goes to (-10, -10).
    look.setPosition(-look.width() / 2, -look.height() / 2);
}

} // namespace pupitre
