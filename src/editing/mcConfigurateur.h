#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"
#include "shell/LatestRequest.h"
#include "shell/mcBoutonInterface.h"

#include <memory>
#include <string>

namespace pupitre {

struct ScreenContext;
class SkinnedButton;
struct ServiceAnswer;
namespace display {
class ListControl;
class RadioButton;
class RadioGroup;
class TextField;
} // namespace display

// What the configurator asks of the placement editor that opened it.
class ConfiguratorOwner {
public:
    virtual ~ConfiguratorOwner() = default;
    // Place: the chosen `Action` into the selected empty cell, for the equipment.
    virtual void placerAction(pugi::xml_node action, const std::string& KMateriel) = 0;
    // The page the remote shows (from 0) and the remote's category.
    virtual int currentPage() const = 0;
    virtual std::string remoteCategory() const = 0;
    // The selection is an empty cell (Place shows only then).
    virtual bool emptyCellSelected() const = 0;
};

// The action configurator: a movable dialog in which the user picks an equipment category,
// an equipment of the room and one of its standard or advanced actions not yet on the page,
// sees its label and picture, and places it into the selected empty cell.
class mcConfigurateur : public display::Element, public FinChargementListener {
public:
    mcConfigurateur(ScreenContext& app, ConfiguratorOwner& parent);

    // Draws the background; the controls follow once its picture has loaded, then step 0.
    void afficher();
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    // Step 0; at the opening of the dialog the remote's own category is then chosen at once.
    void chargeCategorie(bool opening = false);
    void chargeMateriel();
    // Step 2 with the radio choice: standard or advanced actions.
    void selectTypeAction();
    void chargeActionStandard() { chargeActions(false); }
    void chargeActionAvancee() { chargeActions(true); }
    void selectionListe();
    void afficheApercuAction();
    void razApercu();
    void gestionActivation();
    void placerAction();
    // Its Close: the dialog closes itself; the placement editor watches for that.
    void fermerConfigurateur();

    int etape = 0;
    std::string KCategorie, KMateriel;
    XmlDocument ListeCourante;
    pugi::xml_node monAction;

    mcBoutonInterface* mcClipSkinFond = nullptr;
    display::ListControl* ListeGen = nullptr;
    display::Element* ApercuAction = nullptr;
    display::TextField* TxtLAction = nullptr;
    display::Element* clipApercuAction = nullptr;
    display::RadioButton *RadioBtnStandard = nullptr, *RadioBtnAvancee = nullptr;
    SkinnedButton *BtnFermer = nullptr, *BtnPlacer = nullptr, *BtnCategorie = nullptr, *BtnMateriel = nullptr,
                  *BtnAction = nullptr;

private:
    void build();
    void chargeActions(bool advanced);
    void listArrived(const ServiceAnswer& answer, const char* element, const char* label);
    void fillList(const char* element, const char* label);
    void clearList();
    void placeBackButtons(bool raised);

    ScreenContext& app_;
    ConfiguratorOwner& Parent;
    std::shared_ptr<display::RadioGroup> radios_;
    // Only the answer for the step shown is listed: one that arrives after the user moved to
    // another step is dropped.
    LatestRequest listRequest_;
    double backRowY_ = 0;
    double baseScale_ = 1;
    // The action list asked for is of advanced actions (the radio choice when it was asked).
    bool advancedList_ = false;
    bool built_ = false;
    Alive alive_;
};

} // namespace pupitre
