#pragma once

namespace pupitre {

class Application;

// Registers the makers of the shell's own screens (the status bar, `clipTimerMessages`), which
// are made from the application itself.
void registerShellScreens(Application& app);

} // namespace pupitre
