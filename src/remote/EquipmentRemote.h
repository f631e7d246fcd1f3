#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "remote/EditBarVisibility.h"
#include "remote/EditableRemote.h"
#include "remote/RemotePageView.h"

#include <string>
#include <vector>

namespace pupitre {

class SkinnedButton;
class mcBoutonInterface;

// A remote of one equipment on the remote grid: the remote of a category in the multi-remote
// view and the remote of the individual-remote screen. It loads the equipment's remote-page
// document, draws its pages with the navigator always there, and, online, carries the edit bar.
//
// In edit mode the placement editor (the panel's "mcActionsModif") stands in place of the
// actions layer, and the edit bar's Delete and Learn hand over to it; a panel without one shows
// the page without taking presses.
class EquipmentRemote : public display::Element, public RemotePageView, public EditableRemote {
public:
    EquipmentRemote(ScreenContext& app, std::string name);

    // The room's equipment of a category: every `Mtrl` of the room whose KCtgr is the category,
    // in document order, copied under one `Mtrls` element.
    static XmlDocument equipmentOfCategory(const XmlDocument& monMateriel, const std::string& KSalle,
                                           const std::string& KCategorie);
    // The default equipment: the last one marked `Dft` "1", else the first.
    static int defaultEquipment(pugi::xml_node mtrls);
    // The three labels of an equipment: category, brand, model.
    static std::vector<std::string> labelsOf(pugi::xml_node mtrl);

    // Requests the remote-page document of KMateriel; true: the layer in place redraws from it.
    void chargeActions(bool redraw);
    void rafraichirAction() override { chargeActions(true); }

    void afficheMatrice() override;
    void gestionActivation() override;

    // The edit bar, online only; its buttons start hidden.
    void afficherMenu();
    // Enters or leaves edit mode (BtnConfigurer).
    virtual void configurer();
    // BtnConfigurer's tap: edit mode behind the editing lock.
    void askToConfigure();
    void ajoutePage();
    void supprAction();
    void Apprentissage();
    // What the edit bar shows now.
    EditBarVisibility editBarVisibility() const;
    // The placement editor in place of the actions layer, in edit mode.
    PlacementEditorView* placementEditor() const;

    // What the placement editor reads and asks of the remote.
    RemotePageOwner& pages() override { return *this; }
    display::Element& remoteView() override { return *this; }
    std::string remoteCategory() const override { return KCategorie; }
    mcBoutonInterface* remoteBackground() const override { return mcFondTelco; }

    std::string KMateriel, KCategorie;
    XmlDocument lvMonMateriel;
    bool bConfiguration = false;
    display::ElementRef BtnConfigurer, BtnSupprimer, BtnPagePlus, BtnApprentissage;

protected:
    // The background at the remote's origin, which always takes swipes and releases.
    void createBackground(const std::string& skin);
    // The navigator, hidden until the first page is drawn.
    void createNavigator();
    // The current-equipment button at (6, 8) with the labels of an equipment.
    mcBoutonInterface* createEquipmentButton(const std::string& name, pugi::xml_node mtrl);
    // Flips edit mode: the Configurer caption, the pressed element cleared, the page drawn again.
    void toggleEditMode();
    // Lists that cover the page close when the page is drawn again.
    virtual void closeLists() {}
    pugi::xml_node equipmentRecord(const std::string& key) const;
    void redrawLayer() override;

private:
    // The placement editor made in place of the actions layer; false when the panel has none.
    bool placeEditor();
    void fitEditBar(double rowRight);

    Alive alive_;
};

} // namespace pupitre
