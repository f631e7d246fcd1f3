#include "setup/SetupScreens.h"

#include "setup/mcChargement.h"
#include "setup/mcChoixSalle.h"
#include "setup/mcChoixTerminal.h"
#include "setup/mcConnexion.h"
#include "setup/mcLangue.h"
#include "setup/mcMode.h"
#include "shell/Application.h"

namespace pupitre {

namespace {

template <class Screen>
Application::ScreenMaker maker() {
    return [](Application& app) { return std::make_unique<Screen>(app); };
}

} // namespace

void registerSetupScreens(Application& app) {
    app.screenMakers[ScreenKey::Language] = maker<mcLangue>();
    app.screenMakers[ScreenKey::SignIn] = maker<mcConnexion>();
    app.screenMakers[ScreenKey::TerminalChoice] = maker<mcChoixTerminal>();
    app.screenMakers[ScreenKey::Download] = maker<mcChargement>();
    app.screenMakers[ScreenKey::Mode] = maker<mcMode>();
    app.screenMakers[ScreenKey::RoomChoice] = maker<mcChoixSalle>();
}

} // namespace pupitre
