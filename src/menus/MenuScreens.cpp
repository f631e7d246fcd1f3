#include "menus/MenuScreens.h"

#include "menus/mcSequencesAV.h"
#include "menus/mcSequencesDOM.h"
#include "shell/Application.h"

namespace pupitre {

void registerMenuScreens(Application& app) {
    app.screenMakers[ScreenKey::AvMenu] = [](Application& a) { return std::make_unique<mcSequencesAV>(a); };
    app.screenMakers[ScreenKey::DomMenu] = [](Application& a) { return std::make_unique<mcSequencesDOM>(a); };
}

} // namespace pupitre
