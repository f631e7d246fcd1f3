/*
 * Adds to the application's screen makers one that builds an mcActionsModif for the given
 * Application.
 */
#include "app/EditingScreens.h"

#include "editing/mcActionsModif.h"
#include "shell/Application.h"

namespace pupitre {

void registerEditingScreens(Application& app) {
    app.screenMakers["mcActionsModif"] = [](Application& a) { return std::make_unique<mcActionsModif>(a); };
}

} // namespace pupitre
