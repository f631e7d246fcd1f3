#pragma once

#include "setup/SetupScreen.h"

namespace pupitre {

// The mode screen: work online against the service, or from a local copy of the configuration.
class mcMode : public SetupScreen {
public:
    explicit mcMode(ScreenContext& app);
    void choixModeConnecte();
    void choixModeDeconnecte();
};

} // namespace pupitre
