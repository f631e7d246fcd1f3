#pragma once

namespace pupitre {

struct ScreenContext;
class mcAction;

// Chooses, loads and places the picture of an action element (used by the actions layer and
// the placement editor). Holds no state.
class affichageAction {
public:
    // The picture of an advanced action is its own ("img/" + Kctn + ".png"), that of a standard
    // action the skin's ("img/skins/" + KBtn + ".png"). On a grid position it is centred on the
    // point; in configuration mode an empty slot gets a red frame.
    static void chargeSkin(ScreenContext& app, mcAction& element, bool editMode);

    static constexpr const char* EmptyActionSkin = "mcActionVide";
};

} // namespace pupitre
