#pragma once

#include "remote/RemotePageOwner.h"

#include <string>

namespace pupitre {

class mcAction;
class mcBoutonInterface;
namespace display {
class Element;
}

// What the placement editor reads and asks of the remote whose page it edits (the remotes of
// the multi-remote view and the individual remote): the remote-page document and its pages,
// the remote's category, its background (caption zone 4 carries the edit information line),
// its edit bar and the reload of its document from the service.
class EditableRemote {
public:
    virtual ~EditableRemote() = default;

    virtual RemotePageOwner& pages() = 0;
    // The remote's own element: screen points are converted into its coordinates.
    virtual display::Element& remoteView() = 0;
    // The category of the remote (`KCategorie`), which the configurator opens on.
    virtual std::string remoteCategory() const = 0;
    virtual mcBoutonInterface* remoteBackground() const = 0;
    // Updates the edit bar for the selection.
    virtual void gestionActivation() = 0;
    // Reloads the remote-page document from the service; the editor in place redraws from it.
    virtual void rafraichirAction() = 0;
};

// What a remote asks of the placement editor that stands in place of its actions layer while it
// is in edit mode. The panel makes the editor with the maker of ScreenKey::PlacementEditor.
class PlacementEditorView {
public:
    virtual ~PlacementEditorView() = default;

    // (Re)draws the page of the remote: when the remote builds the editor and after each reload.
    virtual void afficheActions(EditableRemote& remote) = 0;
    // The element selected on the page; null when none.
    virtual mcAction* selectedElement() const = 0;
    // The edit bar's Delete and Learn.
    virtual void supprAction() = 0;
    virtual void apprentissage() = 0;
    // The configurator or the learning dialog is open.
    virtual bool dialogOpen() const = 0;
    // The point of the screen at which the dialogs open (300, 150 for both remotes).
    virtual void setDialogPoint(double x, double y) = 0;
};

} // namespace pupitre
