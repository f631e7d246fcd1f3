#include "messaging/MessagingScreens.h"

#include "messaging/mcMessagerie.h"
#include "shell/Application.h"

namespace pupitre {

void registerMessagingScreens(Application& app) {
    app.screenMakers[ScreenKey::MessageCentre] = [](Application& a) { return std::make_unique<mcMessagerie>(a); };
}

} // namespace pupitre
