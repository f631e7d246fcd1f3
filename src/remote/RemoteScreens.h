#pragma once

namespace pupitre {

class ScreenMakers;

// Registers the makers of the home screen and the remote views with the panel.
void registerRemoteScreens(ScreenMakers& screens);

} // namespace pupitre
