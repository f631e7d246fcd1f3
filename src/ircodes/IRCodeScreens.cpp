#include "ircodes/IRCodeScreens.h"

#include "ircodes/mcGCIRDB.h"
#include "shell/Application.h"

namespace pupitre {

void registerIRCodeScreens(Application& app) {
    app.screenMakers[ScreenKey::IrDatabaseBrowser] = [](Application& a) { return std::make_unique<mcGCIRDB>(a); };
}

} // namespace pupitre
