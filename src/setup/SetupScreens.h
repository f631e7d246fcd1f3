#pragma once

namespace pupitre {

class ScreenMakers;

// Registers the makers of the set-up screens (language, sign-in, terminal, download, mode and
// room choice) with the panel.
void registerSetupScreens(ScreenMakers& screens);

} // namespace pupitre
