#pragma once

namespace pupitre {

class ScreenMakers;

// Registers the makers of the module-group and lighting-scene screens with the panel.
void registerDomoticsScreens(ScreenMakers& screens);

} // namespace pupitre
