#pragma once

#include "platform/Alive.h"
#include "shell/Application.h"

namespace pupitre {

// The composition root: the application object with every screen of the panel registered.
// The window program, the tests and the benchmarks build the panel through it.
class Panel : public Application {
public:
    explicit Panel(Platform& platform, ApplicationSettings settings = {});

    // What a host without a command channel of its own (a desktop) does with a host command:
    // "MsgBox" shows the catalogue text of its key in the panel's message box, on a later turn
    // of the loop; other commands are not the panel's.
    void hostCommand(const std::string& command, const std::string& argument);

private:
    Alive alive_;
};

// Registers the maker of every screen the panel has with an application.
void registerPanelScreens(Application& app);

} // namespace pupitre
