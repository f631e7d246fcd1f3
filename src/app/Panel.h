#pragma once

#include "shell/Application.h"

namespace pupitre {

// The composition root: the application object with every screen of the panel registered.
// The window program, the tests and the benchmarks build the panel through it.
class Panel : public Application {
public:
    explicit Panel(Platform& platform, ApplicationSettings settings = {});
};

// Registers the maker of every screen the panel has with an application.
void registerPanelScreens(Application& app);

} // namespace pupitre
