/*
 * Binds the IR database browser class to its screen key, so the maker can build it.
 */
#include "ircodes/IRCodeScreens.h"

#include "ircodes/mcGCIRDB.h"
#include "shell/ScreenMakers.h"

namespace pupitre {

void registerIRCodeScreens(ScreenMakers& screens) {
    screens.add<mcGCIRDB>(ScreenKey::IrDatabaseBrowser);
}

} // namespace pupitre
