#pragma once

#include "engine/ProfileAddresses.h"
#include "platform/Platform.h"
#include "platform/display/Element.h"
#include "platform/display/Stage.h"
#include "service/ServiceRequests.h"
#include "shell/ApplicationSettings.h"
#include "shell/EditingLock.h"
#include "shell/FailureNotice.h"
#include "shell/LocalFiles.h"
#include "shell/MessageBox.h"
#include "shell/Navigation.h"
#include "shell/PressPort.h"
#include "shell/ScreenKey.h"
#include "shell/ScreenSaver.h"
#include "shell/Session.h"
#include "shell/TerminalSettings.h"
#include "shell/Texts.h"

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

class Emetteur;

// What a screen is handed: the roles it works with, each owned by the application object for
// the whole run. A screen reaches no other screen, no root and no holder beyond these.
struct ScreenContext {
    Platform& platform;
    const ApplicationSettings& settings;
    display::Stage& stage;
    // The message catalogue; the language screen and the download change its language and
    // document.
    Texts& texts;
    // The terminal settings; only the terminal choice replaces the terminal document.
    TerminalSettings& terminal;
    // The member, the mode, the room, the activity and the member's documents.
    Session& session;
    LocalFiles& files;
    // The only way to the front screen, the root's steps and the top-level screens.
    Navigation& navigation;
    MessageBox& messages;
    ServiceRequests& requests;
    // The command engine, and the one way a screen presses.
    Emetteur& emetteur;
    PressPort& presses;
    EditingLock& editingLock;
    FailureNotice& failureNotice;
    ScreenSaver& screenSaver;
    // Makes a screen by its key; whether one is registered under it.
    std::function<std::unique_ptr<display::Element>(ScreenKey)> makeScreen;
    std::function<bool(ScreenKey)> hasScreen;
    // Hands the device addresses of a signed-in member's profile to the engine.
    std::function<void(const ProfileAddresses&)> applyProfileAddresses;
};

} // namespace pupitre
