#pragma once

namespace pupitre {

class ScreenMakers;

// The on-device editing pieces the remotes make in edit mode: the placement editor.
void registerEditingScreens(ScreenMakers& screens);

} // namespace pupitre
