/*
 * Draws two language buttons; a press sets the current language first and only then enters
 * Connexion, so that state starts with the choice already made.
 */
#include "setup/mcLangue.h"

#include "setup/OutlinedButton.h"
#include "shell/ScreenContext.h"

namespace pupitre {

mcLangue::mcLangue(ScreenContext& app) : SetupScreen("clipLangue", app) {
    auto* fr = add<OutlinedButton>("mcLangueFR", "FRANCAIS", [this] { choose("fr"); });
    auto* en = add<OutlinedButton>("mcLangueEN", "ENGLISH", [this] { choose("en"); });
    layoutInRows({fr, en}, 341);
}

void mcLangue::choose(const std::string& langue) {
    app_.texts.setCurLangue(langue);
    app_.navigation.gotoEtat(RootState::Connexion);
}

} // namespace pupitre
