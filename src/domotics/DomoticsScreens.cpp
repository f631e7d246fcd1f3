#include "domotics/DomoticsScreens.h"

#include "domotics/mcDomotique.h"
#include "domotics/mcFUTRONIX.h"
#include "shell/Application.h"

namespace pupitre {

void registerDomoticsScreens(Application& app) {
    app.screenMakers[ScreenKey::ModuleGroups] = [](Application& a) { return std::make_unique<mcDomotique>(a); };
    app.screenMakers[ScreenKey::Scenes] = [](Application& a) { return std::make_unique<mcFUTRONIX>(a); };
}

} // namespace pupitre
