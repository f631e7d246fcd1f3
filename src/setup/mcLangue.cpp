#include "setup/mcLangue.h"

#include "setup/OutlinedButton.h"
#include "shell/ScreenContext.h"

namespace pupitre {

mcLangue::mcLangue(ScreenContext& app) : SetupScreen("clipLangue", app) {
    auto* fr = add<OutlinedButton>("mcLangueFR", "FRANCAIS", [this] { choisir("fr"); });
    auto* en = add<OutlinedButton>("mcLangueEN", "ENGLISH", [this] { choisir("en"); });
    layoutInRows({fr, en}, 341);
}

void mcLangue::choisir(const std::string& langue) {
    app_.texts.setCurLangue(langue);
    app_.navigation.gotoEtat(RootState::Connexion);
}

} // namespace pupitre
