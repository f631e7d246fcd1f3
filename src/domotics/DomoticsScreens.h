#pragma once

namespace pupitre {

class Application;

// Registers the makers of the module-group and lighting-scene screens with the application.
void registerDomoticsScreens(Application& app);

} // namespace pupitre
