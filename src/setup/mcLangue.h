#pragma once

#include "setup/SetupScreen.h"

namespace pupitre {

// The language screen: French or English, before any catalogue exists.
class mcLangue : public SetupScreen {
public:
    explicit mcLangue(ScreenContext& app);

private:
    void choose(const std::string& langue);
};

} // namespace pupitre
