#include "setup/mcMode.h"

#include "setup/OutlinedButton.h"
#include "shell/ScreenContext.h"

namespace pupitre {

mcMode::mcMode(ScreenContext& app) : SetupScreen("clipMode", app) {
    auto* online = add<OutlinedButton>("mcModeConnecte", app.texts.getMsg("fTxtModeConnecte"), [this] { choixModeConnecte(); });
    auto* local =
        add<OutlinedButton>("mcModeDeconnecte", app.texts.getMsg("fTxtModeDeconnecte"), [this] { choixModeDeconnecte(); });
    OutlinedButton::sameCaptionSize({online, local}, app.platform.fonts());
    layoutInRows({online, local}, 341);
}

void mcMode::choixModeConnecte() {
    app_.session.setCfgLocale("0");
    app_.session.setSiteURL(app_.session.siteDistant());
    // "salle.xml" marks a local copy at the next start: without it the next start asks the
    // service, as chosen here, instead of running on a stale copy.
    if (!app_.platform.storage().remove("salle.xml")) app_.files.ecritureLogs("local store: cannot remove salle.xml");
    app_.navigation.gotoEtat(RootState::ChoixSalle);
}

void mcMode::choixModeDeconnecte() {
    app_.session.setSiteURL(app_.session.siteLocal());
    app_.navigation.gotoEtat(RootState::ChargementBDD);
}

} // namespace pupitre
