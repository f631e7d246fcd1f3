#pragma once

namespace pupitre {

// What the action configurator shows at each step: 0 the member's categories, 1 the room's
// equipment of the chosen category, 2 the standard or advanced actions of the chosen equipment
// not yet on the page, 3 the preview of the chosen action.
struct ConfiguratorSteps {
    bool radios = false, list = false, preview = false;
    bool category = false, equipment = false, action = false, place = false;
    // The category and equipment buttons stand one line up, above the action button.
    bool buttonsRaised = false;

    static ConfiguratorSteps forStep(int etape, bool emptyCellSelected) {
        ConfiguratorSteps s;
        s.radios = etape == 2;
        s.list = etape <= 2;
        s.preview = etape == 3;
        s.category = etape >= 1;
        s.equipment = etape >= 2;
        s.action = etape == 3;
        s.place = etape == 3 && emptyCellSelected;
        s.buttonsRaised = etape == 3;
        return s;
    }
};

} // namespace pupitre
