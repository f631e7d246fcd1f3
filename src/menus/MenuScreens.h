#pragma once

namespace pupitre {

class ScreenMakers;

// Registers the makers of the two menu bars with the panel.
void registerMenuScreens(ScreenMakers& screens);

} // namespace pupitre
