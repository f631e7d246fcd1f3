#pragma once

namespace pupitre {

class Application;

// Registers the makers of the home screen and the remote views with the application.
void registerRemoteScreens(Application& app);

} // namespace pupitre
