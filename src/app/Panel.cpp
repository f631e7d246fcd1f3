#include "app/Panel.h"

#include "app/EditingScreens.h"
#include "app/IRCodeScreens.h"
#include "app/RemoteScreens.h"
#include "app/SodiumPinHasher.h"
#include "domotics/DomoticsScreens.h"
#include "menus/MenuScreens.h"
#include "messaging/MessagingScreens.h"
#include "setup/mcChargement.h"
#include "setup/mcChoixSalle.h"
#include "setup/mcChoixTerminal.h"
#include "setup/mcConnexion.h"
#include "setup/mcLangue.h"
#include "setup/mcMode.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"
#include "shell/mcTimerMessage.h"

namespace pupitre {

namespace {

template <class Screen>
Application::ScreenMaker maker() {
    return [](Application& app) { return std::make_unique<Screen>(app); };
}

} // namespace

Panel::Panel(Platform& platform, ApplicationSettings settings) : Application(platform, std::move(settings)) {
    registerPanelScreens(*this);
    pinHasher = std::make_unique<SodiumPinHasher>();
}

void Panel::hostCommand(const std::string& command, const std::string& argument) {
    if (command != "MsgBox") return;
    platform.loop().post(alive_.wrap([this, argument] {
        if (root) root->MessageUtilisateur->afficherMessage(globals.getMsg(argument));
    }));
}

void registerPanelScreens(Application& app) {
    app.screenMakers["clipLangue"] = maker<mcLangue>();
    app.screenMakers["clipConnexion"] = maker<mcConnexion>();
    app.screenMakers["clipChoixTerminal"] = maker<mcChoixTerminal>();
    app.screenMakers["clipChargement"] = maker<mcChargement>();
    app.screenMakers["clipMode"] = maker<mcMode>();
    app.screenMakers["clipChoixSalle"] = maker<mcChoixSalle>();
    app.screenMakers["clipTimerMessages"] = maker<mcTimerMessage>();
    registerRemoteScreens(app);
    registerIRCodeScreens(app);
    registerEditingScreens(app);
    registerMessagingScreens(app);
    registerMenuScreens(app);
    registerDomoticsScreens(app);
}

} // namespace pupitre
