#pragma once

#include "platform/Platform.h"
#include "platform/display/Stage.h"
#include "service/ServiceRequests.h"
#include "shell/ApplicationSettings.h"
#include "shell/EditingLock.h"
#include "shell/FailureNotice.h"
#include "shell/Globals.h"
#include "shell/MessageBox.h"
#include "shell/Navigation.h"
#include "shell/PinHasher.h"
#include "shell/PressPort.h"
#include "shell/ScreenContext.h"
#include "shell/ScreenKey.h"
#include "shell/ScreenMakers.h"
#include "shell/ScreenSaver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pupitre {

class Emetteur;
class mcRacine;

// The one application object: it owns the shared holders (`globals`, `emetteur`), the stage and
// the root screen; the shell's own parts use it, and every screen is handed its narrow context.
// It knows no screen itself: the panel's composition root (app/Panel) has each folder fill
// `screenMakers`. Every test builds a fresh one on the test platform.
class Application {
public:
    Application(Platform& platform, ApplicationSettings settings = {});
    virtual ~Application();

    // Builds the root screen and enters its first state.
    void start();

    Platform& platform;
    const ApplicationSettings settings;
    display::Stage stage;
    Globals globals;
    // The one way screens press: one press served at a time, its element dimmed meanwhile.
    PressPort presses;
    std::unique_ptr<Emetteur> emetteurHolder;
    Emetteur& emetteur;
    ServiceRequests requests;
    mcRacine* root = nullptr;
    // What screens ask of the root: the front screen and the steps, and the message box.
    Navigation navigation{platform.loop()};
    MessageBox messages;

    // How each screen is made, by its key; each folder registers its own. The panel registers
    // every key (a test checks it); an open of a key without a maker is refused, written to the
    // log and said on screen.
    ScreenMakers screenMakers;
    // The screen of a key, or nothing when it has no maker.
    std::unique_ptr<display::Element> makeScreen(ScreenKey key);
    std::vector<ScreenKey> unregisteredScreens() const { return screenMakers.missing(); }

    // How the terminal's PIN is checked (set by the composition root); without it no PIN is
    // ever right.
    std::unique_ptr<PinHasher> pinHasher;
    EditingLock editingLock{*this};
    ScreenSaver screenSaver{*this};
    // What a press did not do, told on the status bar and on the pressed button.
    FailureNotice failureNotice{*this};

    // Hands the device addresses of a profile to the engine.
    void applyProfileAddresses(const ProfileAddresses& addresses);

    // What a screen is given: its roles, not this object.
    ScreenContext& context() { return context_; }
    operator ScreenContext&() { return context_; }

private:
    void screenMissing(ScreenKey key);

    ScreenContext context_;
};

} // namespace pupitre
