#pragma once

#include "domotics/DomoticsScreen.h"

namespace pupitre {

// The module-group screen: for the current room, up to nine groups of lights, shutters or
// openings as panels on a three-by-three grid, each pressing its command groups.
class mcDomotique : public DomoticsScreen {
public:
    explicit mcDomotique(ScreenContext& app);

    // Requests the module-group document of the current room, then its command groups.
    void chargeGroupeModule();

    XmlDocument lvGroupeModule, lvGroupeCommande;
    display::ElementRef mcGroupesModules;

protected:
    void loadCurrentRoom() override { chargeGroupeModule(); }
    // The module groups arrived (then the command groups are asked for), the command groups
    // arrived, the panels drawn.
    void keepFirst(const XmlDocument& document) override { lvGroupeModule = document; }
    void keepSecond(const XmlDocument& document) override { lvGroupeCommande = document; }
    void draw() override { afficheGroupeModule(); }
    bool nothingToShow() const override;
    const char* emptyTextKey() const override { return "fTxtAucunGroupeModules"; }

private:
    void afficheGroupeModule();
};

} // namespace pupitre
