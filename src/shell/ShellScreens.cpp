/*
 * Registers a maker that captures the application by reference, so app must outlive its use.
 */
#include "shell/ShellScreens.h"

#include "shell/Application.h"
#include "shell/mcTimerMessage.h"

namespace pupitre {

void registerShellScreens(Application& app) {
    app.screenMakers.add(ScreenKey::MessageTimer, [&app](ScreenContext&) { return std::make_unique<mcTimerMessage>(app); });
}

} // namespace pupitre
