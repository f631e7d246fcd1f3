#pragma once

#include "shell/FrontScreen.h"

namespace pupitre {

// Stands in the place of a screen that the panel does not have yet: it shows its name, dimly,
// so the place is visible, and does nothing else.
class PlaceholderScreen : public FrontScreen {
public:
    explicit PlaceholderScreen(std::string name);
    const char* kind() const override { return "placeholder"; }
    void afficher(bool) override { setVisible(true); }
    void masquer() override { setVisible(false); }
};

} // namespace pupitre
