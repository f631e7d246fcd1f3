#pragma once

namespace pupitre {

class Application;

// The on-device editing pieces the remotes make in edit mode: the placement editor.
void registerEditingScreens(Application& app);

} // namespace pupitre
