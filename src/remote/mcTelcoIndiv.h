#pragma once

#include "remote/EquipmentRemote.h"

namespace pupitre {

class mcInterfaceTI;

// The remote of the individual-remote screen: the equipment chosen in the screen's list, on
// the remote grid, with pages, navigator and, online, the edit bar. Equipment is chosen in the
// list only; vertical swipes do nothing.
class mcTelcoIndiv : public EquipmentRemote {
public:
    mcTelcoIndiv(ScreenContext& app, mcInterfaceTI& screen);

    // First set-up: background, current-equipment button, edit bar, document.
    void init();
    // Switches to the equipment now chosen on the screen, on its page 0.
    void actualiser();
    // Takes the screen's choice.
    void initVar();
    void onSwipe(const display::Event& gesture) override;
    // Edit mode touches nothing else on the screen.
    void configurer() override { toggleEditMode(); }

    mcInterfaceTI& Parent;
    mcBoutonInterface* mcBtnCurMat = nullptr;
};

} // namespace pupitre
