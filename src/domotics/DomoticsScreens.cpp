/*
 * Ties two screen keys to the domotics screen classes, so each can be made by key.
 */
#include "domotics/DomoticsScreens.h"

#include "domotics/mcDomotique.h"
#include "domotics/mcFUTRONIX.h"
#include "shell/ScreenMakers.h"

namespace pupitre {

void registerDomoticsScreens(ScreenMakers& screens) {
    screens.add<mcDomotique>(ScreenKey::ModuleGroups);
    screens.add<mcFUTRONIX>(ScreenKey::Scenes);
}

} // namespace pupitre
