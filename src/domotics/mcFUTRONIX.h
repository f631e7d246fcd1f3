#pragma once

#include "domotics/DomoticsScreen.h"
#include "engine/Sequence.h"

namespace pupitre {

// The lighting-scene screen: up to twenty scene buttons of the room's Futronix controller, four
// to a row, and its dimmer row (Plus, Minus, On, Off).
class mcFUTRONIX : public DomoticsScreen {
public:
    explicit mcFUTRONIX(ScreenContext& app);

    // Requests the settings document of the current room, then its scenes.
    void getFUTRONIX_gen();
    void afficheScenes();
    void afficheVariateurs();
    void mcBtnScenePress(mcBoutonInterface& button);
    // "PLUS", "MOINS", "ON" or "OFF".
    void commandeVariateur(const std::string& variateur, mcBoutonInterface& button);

    XmlDocument lvFUTRONIX_Gen, lvFUTRONIX_Scene;
    display::ElementRef clipScene;
    display::ElementRef clipVariateurPlus, clipVariateurMoins, clipVariateurOn, clipVariateurOff;
    // The scene button pressed last in this room, marked as chosen.
    display::ElementRef chosenScene;
    double iPosY = 0;

protected:
    void loadCurrentRoom() override { getFUTRONIX_gen(); }
    // The settings arrived (then the scenes are asked for), the scenes arrived, all drawn.
    void keepFirst(const XmlDocument& document) override { lvFUTRONIX_Gen = document; }
    void keepSecond(const XmlDocument& document) override { lvFUTRONIX_Scene = document; }
    void draw() override {
        afficheScenes();
        afficheVariateurs();
    }
    bool nothingToShow() const override;
    const char* emptyTextKey() const override { return "fTxtAucuneScene"; }
    // Applies the scene's text formats once its button's picture has loaded.
    void buttonLoaded(mcBoutonInterface& button) override;

private:
    pugi::xml_node scene(int number) const;
    std::string defaultCaption(int number) const;
    void fitCaptions(mcBoutonInterface& button);
    pugi::xml_node settings() const;
};

} // namespace pupitre
