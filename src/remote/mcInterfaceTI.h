#pragma once

#include "shell/FrontScreen.h"
#include "shell/mcBoutonInterface.h"

namespace pupitre {

struct ScreenContext;
class mcTelcoIndiv;

// The individual-remote screen: every equipment of the current room in a list on the left,
// outside any activity, and the remote of the one chosen on its right. The list is drawn afresh
// at every showing, with no entry highlighted; the remote keeps its equipment, page and edit
// mode while the screen lives.
class mcInterfaceTI : public FrontScreen, public FinChargementListener {
public:
    explicit mcInterfaceTI(ScreenContext& app);

    void afficher(bool flag) override;
    void masquer() override;
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override { finChargement(element); }

    void afficheMateriel();
    void materielSelect(mcBoutonInterface& button);

    mcBoutonInterface* mcFondTI = nullptr;
    display::ElementRef mcListeMateriel, materielCourant;
    mcTelcoIndiv* clipTelcoIndiv = nullptr;

private:
    ScreenContext& app_;
};

} // namespace pupitre
