#include "shell/Application.h"

#include "service/StagedCopy.h"

#include "engine/Emetteur.h"
#include "shell/PlaceholderScreen.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

namespace pupitre {

Application::Application(Platform& platform, ApplicationSettings settings)
    : platform(platform),
      settings(settings),
      globals(platform, settings.serviceBase),
      emetteurHolder(std::make_unique<Emetteur>(platform, engineContextOf(globals, presses))),
      emetteur(*emetteurHolder),
      requests(platform, [this] { return globals.requestIdentity(); }),
      context_{.platform = platform,
               .settings = this->settings,
               .stage = stage,
               .texts = globals,
               .terminal = globals,
               .session = globals,
               .files = globals,
               .navigation = navigation,
               .messages = messages,
               .requests = requests,
               .emetteur = emetteur,
               .presses = presses,
               .editingLock = editingLock,
               .failureNotice = failureNotice,
               .screenSaver = screenSaver,
               .makeScreen = [this](ScreenKey key) { return makeScreen(key); },
               .hasScreen = [this](ScreenKey key) { return screenMakers.count(key) != 0; },
               .applyProfileAddresses = [this](const ProfileAddresses& a) { applyProfileAddresses(a); }} {
    presses.attach(emetteur);
    globals.setSiteURL("");
    emetteur.onFailed = [this](const EngineFailure& failure) { failureNotice.failed(failure); };
    emetteur.onStateMemoryCleared = [this](bool) { failureNotice.say(globals.getMsg("MsgEtatsOublies")); };
    stage.setInputObserver([this] {
        editingLock.noteInput();
        screenSaver.noteInput();
    });
}

Application::~Application() {
    // The screens go before the holders they use.
    stage.removeAllChildren();
}

std::unique_ptr<display::Element> Application::makeScreen(ScreenKey key) {
    auto maker = screenMakers.find(key);
    if (maker != screenMakers.end() && maker->second) return maker->second(*this);
    return std::make_unique<PlaceholderScreen>(std::string(screenName(key)));
}

std::vector<ScreenKey> Application::unregisteredScreens() const {
    std::vector<ScreenKey> missing;
    for (ScreenKey key : allScreenKeys()) {
        auto maker = screenMakers.find(key);
        if (maker == screenMakers.end() || !maker->second) missing.push_back(key);
    }
    return missing;
}

void Application::start() {
    // A configuration download that a crash interrupted is finished or thrown away before
    // anything reads the local copy.
    if (!StagedCopy::recover(platform.storage())) globals.ecritureLogs("download: cannot recover the staging folder");
    root = stage.add<mcRacine>(*this);
    navigation.attach(*root);
    messages.attach(*root->MessageUtilisateur);
    root->gotoEtat(RootState::Demarrage);
    screenSaver.restart();
}

void Application::applyProfileAddresses(const ProfileAddresses& addresses) { emetteur.applyProfileAddresses(addresses); }

} // namespace pupitre
