#include "shell/Application.h"

#include "engine/Emetteur.h"
#include "messaging/MessagingScreens.h"
#include "remote/RemoteScreens.h"
#include "service/mcChargement.h"
#include "service/mcChoixSalle.h"
#include "service/mcChoixTerminal.h"
#include "service/mcConnexion.h"
#include "service/mcLangue.h"
#include "service/mcMode.h"
#include "shell/PlaceholderScreen.h"
#include "shell/mcRacine.h"
#include "shell/mcTimerMessage.h"

namespace pupitre {

Application::Application(Platform& platform, ApplicationSettings settings)
    : platform(platform),
      globals(platform, settings.serviceBase),
      pressedElement(globals),
      emetteurHolder(std::make_unique<Emetteur>(platform, engineContextOf(globals, pressedElement))),
      emetteur(*emetteurHolder),
      requests(platform, [this] { return globals.requestIdentity(); }) {
    globals.siteURL = "";
    registerScreens();
}

Application::~Application() {
    // The screens go before the holders they use.
    stage.removeAllChildren();
}

template <class Screen>
static Application::ScreenMaker maker() {
    return [](Application& app) { return std::make_unique<Screen>(app); };
}

void Application::registerScreens() {
    screenMakers["clipLangue"] = maker<mcLangue>();
    screenMakers["clipConnexion"] = maker<mcConnexion>();
    screenMakers["clipChoixTerminal"] = maker<mcChoixTerminal>();
    screenMakers["clipChargement"] = maker<mcChargement>();
    screenMakers["clipMode"] = maker<mcMode>();
    screenMakers["clipChoixSalle"] = maker<mcChoixSalle>();
    screenMakers["clipTimerMessages"] = maker<mcTimerMessage>();
    registerRemoteScreens(*this);
    registerMessagingScreens(*this);
}

std::unique_ptr<display::Element> Application::makeScreen(const std::string& field) {
    auto maker = screenMakers.find(field);
    if (maker != screenMakers.end() && maker->second) return maker->second(*this);
    return std::make_unique<PlaceholderScreen>(field);
}

void Application::start() {
    root = stage.add<mcRacine>(*this);
    root->gotoEtat("Demarrage");
}

void Application::applyProfileAddresses(const ProfileAddresses& addresses) { emetteur.applyProfileAddresses(addresses); }

void Application::setDeviceList(const std::string& list, XmlDocument document) {
    if (list == "ListeIRTrans") emetteur.ListeIRTrans = std::move(document);
    else if (list == "ListeGlobalC") emetteur.ListeGlobalC = std::move(document);
    else if (list == "ListeHUE") emetteur.ListeHUE = std::move(document);
    else if (list == "monMateriel") globals.monMateriel = std::move(document);
}

} // namespace pupitre
