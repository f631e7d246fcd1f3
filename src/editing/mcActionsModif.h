#pragma once

#include "editing/mcApprentissage.h"
#include "editing/mcConfigurateur.h"
#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "remote/EditableRemote.h"
#include "remote/mcAction.h"
#include "service/ServiceRequests.h"
#include "shell/Globals.h"

#include <map>
#include <string>

namespace pupitre {

struct ScreenContext;
class EditingCell;
struct ServiceAnswer;

// The placement editor: in edit mode it stands in place of a remote's actions layer, draws
// every cell of the remote grid, empty or not, and lets the user select an action, move it to
// an empty cell by dragging or by tapping, delete it, open the learning dialog for it, or
// select an empty cell and place a new action there through the configurator. Each change goes
// to the service at once; the remote's page document is changed in place (move, delete) or
// reloaded (placement, and any change the service refuses or that fails).
class mcActionsModif : public display::Element,
                       public PlacementEditorView,
                       public ConfiguratorOwner,
                       public LearningEditorOwner {
public:
    explicit mcActionsModif(ScreenContext& app);
    ~mcActionsModif() override;

    // PlacementEditorView.
    void afficheActions(EditableRemote& remote) override;
    mcAction* selectedElement() const override;
    void supprAction() override;
    void apprentissage() override;
    bool dialogOpen() const override { return bool(mcConfigurator); }
    void setDialogPoint(double x, double y) override {
        ConfiguratorX = x;
        ConfiguratorY = y;
    }

    // ConfiguratorOwner and LearningEditorOwner.
    void placerAction(pugi::xml_node action, const std::string& KMateriel) override;
    int currentPage() const override;
    std::string remoteCategory() const override;
    bool emptyCellSelected() const override;
    void gestionActivation() override;

    void afficheConfigurateur();
    // Closes the open dialog, the configurator or the learning editor; the dialogs' own Close
    // ends them the same way.
    void fermerConfigurateur();
    void deplacerAction(EditingCell& target);
    // A stored code goes into the page document's action, so the next press sends it.
    static void memoriseApprentissage(const XmlDocument& page, int Page, long Kctn, const std::string& code);
    // Does nothing: swipes and releases on the remote's background change no placement.
    void stopAction() {}

    // Pointer handlers of the cells.
    void mcActionPress(EditingCell& cell);
    void mcActionRelease(EditingCell& cell);
    void mcActionRollOver(EditingCell& cell);
    void mcActionRollOut(EditingCell& cell);

    EditingCell* cellAt(const std::string& pos) const;
    EditingCell* selection() const;
    mcConfigurateur* configurator() const;
    mcApprentissage* learningDialog() const;

    double ConfiguratorX = 300, ConfiguratorY = 150;
    bool DragActive = false;
    display::ElementRef CurrentOver;
    display::ElementRef mcConfigurator;
    EditableRemote* Parent = nullptr;

    // The caption zone 4 line of a selected action: category / label (Standard|Avancée).
    static std::string informationLine(const std::string& LCtgr, pugi::xml_node action);

private:
    void watchDialog(display::Element& dialog);
    void dialogClosed(display::Element& dialog);
    EditingCell* createCell(pugi::xml_node point);
    void selectCell(EditingCell* cell, mcAction::Appearance state);
    void releaseSelection();
    pugi::xml_node documentAction(const std::string& pos) const;
    // Whether a key may go to the empty cell without lying over another: the selected action
    // when one is chosen (its own place does not count), a standard key otherwise.
    bool isFree(const EditingCell& target) const;
    void markTakenCells();
    bool centre() const;
    pugi::xml_node equipment(const std::string& KMateriel) const;
    void showInformation(const std::string& text);
    // The drag of the selected action is under way: the press that began on it has not ended
    // (or its release is being handled). Otherwise the drag and its target are cleared.
    bool dragUnderWay();
    // What the service said to an edit: a refusal or a failure shows its message and reloads the
    // page document, so the screen never shows what the service does not hold.
    bool editAccepted(const ServiceAnswer& answer);
    void sendEdit(const ServiceRequests::Request& request, std::function<void()> done);

    ScreenContext& app_;
    std::map<std::string, EditingCell*> cells_;
    // The action cell whose touch-down started the drag.
    display::ElementRef dragOrigin_;
    // The cell selected, this editor's own (a press never reaches the editor's cells).
    display::ElementRef selection_;
    Alive alive_;
};

} // namespace pupitre
