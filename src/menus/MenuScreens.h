#pragma once

namespace pupitre {

class Application;

// Registers the makers of the two menu bars with the application.
void registerMenuScreens(Application& app);

} // namespace pupitre
