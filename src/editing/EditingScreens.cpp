#include "editing/EditingScreens.h"

#include "editing/mcActionsModif.h"
#include "shell/Application.h"

namespace pupitre {

void registerEditingScreens(Application& app) {
    app.screenMakers[ScreenKey::PlacementEditor] = [](Application& a) { return std::make_unique<mcActionsModif>(a); };
}

} // namespace pupitre
