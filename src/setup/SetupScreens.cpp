/*
 * Ties each set-up screen class to the ScreenKey it is made under; a new set-up screen needs its
 * own line here, and its key must match the class that serves it.
 */
#include "setup/SetupScreens.h"

#include "setup/mcChargement.h"
#include "setup/mcChoixSalle.h"
#include "setup/mcChoixTerminal.h"
#include "setup/mcConnexion.h"
#include "setup/mcLangue.h"
#include "setup/mcMode.h"
#include "shell/ScreenMakers.h"

namespace pupitre {

void registerSetupScreens(ScreenMakers& screens) {
    screens.add<mcLangue>(ScreenKey::Language);
    screens.add<mcConnexion>(ScreenKey::SignIn);
    screens.add<mcChoixTerminal>(ScreenKey::TerminalChoice);
    screens.add<mcChargement>(ScreenKey::Download);
    screens.add<mcMode>(ScreenKey::Mode);
    screens.add<mcChoixSalle>(ScreenKey::RoomChoice);
}

} // namespace pupitre
