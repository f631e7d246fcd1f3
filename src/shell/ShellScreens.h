#pragma once

namespace pupitre {

class Application;

// Registers the makers of the shell's own screens (the status bar, `clipTimerMessages`) with
// the application.
void registerShellScreens(Application& app);

} // namespace pupitre
