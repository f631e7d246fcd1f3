/*
 * Ties the message centre's class to the screen key it is made for.
 */
#include "messaging/MessagingScreens.h"

#include "messaging/mcMessagerie.h"
#include "shell/ScreenMakers.h"

namespace pupitre {

void registerMessagingScreens(ScreenMakers& screens) {
    screens.add<mcMessagerie>(ScreenKey::MessageCentre);
}

} // namespace pupitre
