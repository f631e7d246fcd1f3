#pragma once

namespace pupitre {

// What the action configurator shows at each step: 0 the member's categories, 1 the room's
// equipment of the chosen category, 2 the standard or advanced actions of the chosen equipment
// not yet on the page, 3 the preview of the chosen action.
struct ConfiguratorSteps {
    bool radios = false, liste = false, apercu = false;
    bool categorie = false, materiel = false, action = false, placer = false;
    // The category and equipment buttons stand one line up, above the action button.
    bool boutonsRemontes = false;

    static ConfiguratorSteps pour(int etape, bool celluleVideSelectionnee) {
        ConfiguratorSteps s;
        s.radios = etape == 2;
        s.liste = etape <= 2;
        s.apercu = etape == 3;
        s.categorie = etape >= 1;
        s.materiel = etape >= 2;
        s.action = etape == 3;
        s.placer = etape == 3 && celluleVideSelectionnee;
        s.boutonsRemontes = etape == 3;
        return s;
    }
};

} // namespace pupitre
