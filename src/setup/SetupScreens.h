#pragma once

namespace pupitre {

class Application;

// Registers the makers of the set-up screens (language, sign-in, terminal, download, mode and
// room choice) with the application.
void registerSetupScreens(Application& app);

} // namespace pupitre
