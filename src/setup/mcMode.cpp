#include "setup/mcMode.h"

#include "setup/OutlinedButton.h"
#include "shell/Application.h"

namespace pupitre {

mcMode::mcMode(Application& app) : SetupScreen("clipMode", app) {
    Globals& g = app.globals;
    auto* online = add<OutlinedButton>("mcModeConnecte", g.getMsg("fTxtModeConnecte"), [this] { choixModeConnecte(); });
    auto* local =
        add<OutlinedButton>("mcModeDeconnecte", g.getMsg("fTxtModeDeconnecte"), [this] { choixModeDeconnecte(); });
    OutlinedButton::sameCaptionSize({online, local}, app.platform.fonts());
    layoutInRows({online, local}, 341);
}

void mcMode::choixModeConnecte() {
    Globals& g = app_.globals;
    g.setCfgLocale("0");
    g.setSiteURL(g.siteDistant());
    // "salle.xml" marks a local copy at the next start: without it the next start asks the
    // service, as chosen here, instead of running on a stale copy.
    if (!app_.platform.storage().remove("salle.xml")) g.ecritureLogs("local store: cannot remove salle.xml");
    app_.navigation.gotoEtat(RootState::ChoixSalle);
}

void mcMode::choixModeDeconnecte() {
    Globals& g = app_.globals;
    g.setSiteURL(g.siteLocal());
    app_.navigation.gotoEtat(RootState::ChargementBDD);
}

} // namespace pupitre
