/*
 * Ties each of the two menu bar classes to the screen key it is made for.
 */
#include "menus/MenuScreens.h"

#include "menus/mcSequencesAV.h"
#include "menus/mcSequencesDOM.h"
#include "shell/ScreenMakers.h"

namespace pupitre {

void registerMenuScreens(ScreenMakers& screens) {
    screens.add<mcSequencesAV>(ScreenKey::AvMenu);
    screens.add<mcSequencesDOM>(ScreenKey::DomMenu);
}

} // namespace pupitre
