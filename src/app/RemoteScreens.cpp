/*
 * Fills the application's screen table with makers for the remote-control screens and for some
 * skinned elements around them. Nothing is built at registration: each maker runs later with the
 * application it is given and returns a new element owned by its caller.
 */
#include "app/RemoteScreens.h"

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
    // Only the pointer is captured, so the skin name must live as long as the maker; the string
    // literals passed below do.
    return [skin](Application& app) {
        auto element = std::make_unique<mcBoutonInterface>(app);
        element->chargeSkin(skin);
        return element;
    };
}

} // namespace

void registerRemoteScreens(Application& app) {
    app.screenMakers["clipAccueil"] = [](Application& a) { return std::make_unique<mcAccueil>(a); };
    app.screenMakers["clipTelcoUnique"] = [](Application& a) { return std::make_unique<mcTelcoUnique>(a); };
    app.screenMakers["clipTelecommandes"] = [](Application& a) { return std::make_unique<mcTelecommandes>(a); };
    app.screenMakers["clipTelcoIndiv"] = [](Application& a) { return std::make_unique<mcInterfaceTI>(a); };
    app.screenMakers["clipFondBandeauH"] = skinned("mcFondBandeauH");
    app.screenMakers["clipLogoQOR"] = skinned("mcLogoQOR");
    // The home button; the root makes its release return home.
    app.screenMakers["mcBtnAccueil"] = [](Application& a) {
        auto button = std::make_unique<SkinnedButton>(a);
        // The caption is looked up when the maker runs, so it comes from the message catalogue as
        // it stands then, not as it stood at registration.
        button->chargeSkin("mcBtnAccueil", {.captions = {a.globals.getMsg("fTxtAccueil")}});
        return button;
    };
}

} // namespace pupitre
