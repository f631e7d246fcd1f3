/*
 * Registers mcActionsModif under the placement editor's screen key, for the remotes to make.
 */
#include "editing/EditingScreens.h"

#include "editing/mcActionsModif.h"
#include "shell/ScreenMakers.h"

namespace pupitre {

void registerEditingScreens(ScreenMakers& screens) {
    screens.add<mcActionsModif>(ScreenKey::PlacementEditor);
}

} // namespace pupitre
