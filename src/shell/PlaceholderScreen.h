#pragma once

#include "shell/FrontScreen.h"

namespace pupitre {

// Stands in the place of a screen a test leaves out on purpose (ScreenMakers::standIn): an empty
// element under the screen's name, so the root's flow and the element paths are the same as with
// the screen. The panel itself never shows one.
class PlaceholderScreen : public FrontScreen {
public:
    explicit PlaceholderScreen(std::string name);
    const char* kind() const override { return "placeholder"; }
    void afficher(bool) override { setVisible(true); }
    void masquer() override { setVisible(false); }
};

} // namespace pupitre
