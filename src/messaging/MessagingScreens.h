#pragma once

namespace pupitre {

class Application;

// Registers the maker of the message centre ("mcMessagerie") with the application.
void registerMessagingScreens(Application& app);

} // namespace pupitre
