/*
 * Wires the shared holders into one context and runs the shell from start to teardown. The
 * constructor builds the engine on the globals and the press port, hands these parts to context_,
 * and hooks engine failures, missing screens and stage input to the parts that react. start()
 * builds the root, attaches navigation and messages to it and enters the first state. Screens are
 * made through the context, whose callbacks lead back here.
 */
#include "shell/Application.h"

#include "service/StagedCopy.h"

#include "engine/Emetteur.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <cstdio>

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
               .hasScreen = [this](ScreenKey key) { return screenMakers.has(key); },
               .applyProfileAddresses = [this](const ProfileAddresses& a) { applyProfileAddresses(a); }} {
    // The engine was constructed with presses in its context, so the port can only be given its
    // engine afterwards.
    presses.attach(emetteur);
    screenMakers.onMissing = [this](ScreenKey key) { screenMissing(key); };
    globals.setSiteURL("");
    emetteur.onFailed = [this](const EngineFailure& failure) { failureNotice.failed(failure); };
    emetteur.onStateMemoryCleared = [this](bool) { failureNotice.say(globals.getMsg("MsgEtatsOublies")); };
    stage.setInputObserver([this] {
        editingLock.noteInput();
        screenSaver.noteInput();
    });
}

Application::~Application() {
    // The screens go before the holders they use, the ones closed on this turn too.
    navigation.dropClosed();
    // Members are destroyed in reverse order of declaration, and stage is declared before
    // navigation, messages and the lock: left to that, its screens would outlive them.
    stage.removeAllChildren();
    navigation.dropClosed();
}

std::unique_ptr<display::Element> Application::makeScreen(ScreenKey key) { return screenMakers.make(key, context_); }

// A build that lacks a screen: the user keeps the screen they are on and is told, the log keeps
// which one.
void Application::screenMissing(ScreenKey key) {
    std::string name(screenName(key));
    std::string line = "screens: no screen registered for " + name;
    std::fprintf(stderr, "pupitre: %s\n", line.c_str());
    globals.ecritureLogs(line);
    std::string text = globals.getMsg("MsgEcranAbsent");
    // Until start() has attached the message box, only stderr and the log get the line. A missing
    // catalogue text falls back to the screen's name.
    if (messages.attached()) messages->afficherMessage(text.empty() ? name : text);
}

void Application::start() {
    // A configuration download that a crash interrupted is finished or thrown away before
    // anything reads the local copy.
    if (!StagedCopy::recover(platform.storage())) globals.ecritureLogs("download: cannot recover the staging folder");
    root = stage.add<mcRacine>(*this);
    // Both holders are attached before gotoEtat, because the first state may already navigate or
    // show a message.
    navigation.attach(*root);
    messages.attach(*root->MessageUtilisateur);
    root->gotoEtat(RootState::Demarrage);
    screenSaver.restart();
}

void Application::applyProfileAddresses(const ProfileAddresses& addresses) { emetteur.applyProfileAddresses(addresses); }

} // namespace pupitre
