#include "remote/RemoteScreens.h"

#include "remote/mcAccueil.h"
#include "remote/mcInterfaceTI.h"
#include "remote/mcTelcoUnique.h"
#include "remote/mcTelecommandes.h"
#include "shell/ScreenContext.h"
#include "shell/ScreenMakers.h"
#include "shell/SkinnedButton.h"

namespace pupitre {

namespace {

// A skinned element of the root without caption: the top banner, the logo.
ScreenMakers::Maker skinned(const char* skin) {
    return [skin](ScreenContext& context) {
        auto element = std::make_unique<mcBoutonInterface>(context);
        element->chargeSkin(skin);
        return element;
    };
}

} // namespace

void registerRemoteScreens(ScreenMakers& screens) {
    screens.add<mcAccueil>(ScreenKey::Home);
    screens.add<mcTelcoUnique>(ScreenKey::SingleRemote);
    screens.add<mcTelecommandes>(ScreenKey::MultiRemote);
    screens.add<mcInterfaceTI>(ScreenKey::IndividualRemote);
    screens.add(ScreenKey::Banner, skinned("mcFondBandeauH"));
    screens.add(ScreenKey::Logo, skinned("mcLogoQOR"));
    // The home button; the root makes its release return home.
    screens.add(ScreenKey::HomeButton, [](ScreenContext& context) {
        auto button = std::make_unique<SkinnedButton>(context);
        button->chargeSkin("mcBtnAccueil", {.captions = {context.texts.getMsg("fTxtAccueil")}});
        return button;
    });
}

} // namespace pupitre
