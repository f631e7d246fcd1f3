#include "remote/RemoteScreens.h"

#include "remote/mcAccueil.h"
#include "remote/mcInterfaceTI.h"
#include "remote/mcTelcoUnique.h"
#include "remote/mcTelecommandes.h"
#include "shell/Application.h"
#include "shell/SkinnedButton.h"

namespace pupitre {

namespace {

// A skinned element of the root without caption: the top banner, the logo.
Application::ScreenMaker skinned(const char* skin) {
    return [skin](Application& app) {
        auto element = std::make_unique<mcBoutonInterface>(app);
        element->chargeSkin(skin);
        return element;
    };
}

} // namespace

void registerRemoteScreens(Application& app) {
    app.screenMakers[ScreenKey::Home] = [](Application& a) { return std::make_unique<mcAccueil>(a); };
    app.screenMakers[ScreenKey::SingleRemote] = [](Application& a) { return std::make_unique<mcTelcoUnique>(a); };
    app.screenMakers[ScreenKey::MultiRemote] = [](Application& a) { return std::make_unique<mcTelecommandes>(a); };
    app.screenMakers[ScreenKey::IndividualRemote] = [](Application& a) { return std::make_unique<mcInterfaceTI>(a); };
    app.screenMakers[ScreenKey::Banner] = skinned("mcFondBandeauH");
    app.screenMakers[ScreenKey::Logo] = skinned("mcLogoQOR");
    // The home button; the root makes its release return home.
    app.screenMakers[ScreenKey::HomeButton] = [](Application& a) {
        auto button = std::make_unique<SkinnedButton>(a);
        button->chargeSkin("mcBtnAccueil", {.captions = {a.globals.getMsg("fTxtAccueil")}});
        return button;
    };
}

} // namespace pupitre
