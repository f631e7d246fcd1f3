#pragma once

namespace pupitre {

class ScreenMakers;

// Registers the maker of the message centre ("mcMessagerie") with the panel.
void registerMessagingScreens(ScreenMakers& screens);

} // namespace pupitre
