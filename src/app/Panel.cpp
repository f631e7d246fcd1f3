/*
 * Builds the concrete panel on top of Application. Construction fills the application's table of
 * screen makers, reports on stderr the keys that have none, and then installs the libsodium PIN
 * hasher. Host commands arrive by a separate path, which ends in the message box of the root.
 */
#include "app/Panel.h"

#include "editing/EditingScreens.h"
#include "ircodes/IRCodeScreens.h"
#include "remote/RemoteScreens.h"
#include "app/SodiumPinHasher.h"
#include "domotics/DomoticsScreens.h"
#include "menus/MenuScreens.h"
#include "messaging/MessagingScreens.h"
#include "setup/SetupScreens.h"
#include "shell/ShellScreens.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <cstdio>

namespace pupitre {

Panel::Panel(Platform& platform, ApplicationSettings settings) : Application(platform, std::move(settings)) {
    registerPanelScreens(*this);
    // A build that lacks a screen is told at once; each open of it is refused and said on screen.
    for (ScreenKey key : unregisteredScreens())
        std::fprintf(stderr, "pupitre: no screen registered for %.*s\n", int(screenName(key).size()), screenName(key).data());
    pinHasher = std::make_unique<SodiumPinHasher>();
}

void Panel::hostCommand(const std::string& command, const std::string& argument) {
    if (command != "MsgBox") return;
    // The task captures its own copy of the argument, because the caller's string may be gone when
    // the loop gets to it. The root is tested inside the task, so what counts is whether it exists
    // at that moment.
    platform.loop().post(alive_.wrap([this, argument] {
        if (root) root->MessageUtilisateur->afficherMessage(globals.getMsg(argument));
    }));
}

void registerPanelScreens(Application& app) {
    registerShellScreens(app);
    ScreenMakers& screens = app.screenMakers;
    registerSetupScreens(screens);
    registerRemoteScreens(screens);
    registerIRCodeScreens(screens);
    registerEditingScreens(screens);
    registerMessagingScreens(screens);
    registerMenuScreens(screens);
    registerDomoticsScreens(screens);
}

} // namespace pupitre
