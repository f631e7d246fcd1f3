#include "shell/ShellScreens.h"

#include "shell/Application.h"
#include "shell/mcTimerMessage.h"

namespace pupitre {

void registerShellScreens(Application& app) {
    app.screenMakers[ScreenKey::MessageTimer] = [](Application& a) { return std::make_unique<mcTimerMessage>(a); };
}

} // namespace pupitre
