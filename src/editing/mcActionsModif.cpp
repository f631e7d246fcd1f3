/*
 * Runs the placement editor over a remote's page, with one cell per grid point. afficheActions
 * fills the cells from the page's document and sets Parent, without which the edits do nothing.
 * Press, roll and release handlers turn gestures into a selection, a move or an open configurator.
 * Moves and removals change the local document first and are then sent, while a placement waits
 * for the service's answer. Whatever changes the selection or the keys must be followed by
 * gestionActivation, because the taken marks depend on both.
 */
#include "editing/mcActionsModif.h"

#include "editing/EditingCell.h"
#include "editing/EditRequests.h"
#include "engine/ActionKinds.h"
#include "platform/display/Stage.h"
#include "remote/RemotePages.h"
#include "remote/affichageAction.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"

namespace pupitre {

using namespace display;
using Appearance = mcAction::Appearance;

mcActionsModif::mcActionsModif(ScreenContext& app) : Element("mcActionsModif"), app_(app) {
    // A finger dragging an action over the cells is no page swipe.
    on(EventType::Swipe, [](Event& gesture) { gesture.stopPropagation(); });
    // A key's picture tells how far it reaches only once it has come.
    on(EventType::PictureLoaded, [this](Event&) { markTakenCells(); });
}

mcActionsModif::~mcActionsModif() = default;

EditingCell* mcActionsModif::cellAt(const std::string& pos) const {
    auto it = cells_.find(pos);
    return it == cells_.end() ? nullptr : it->second;
}

// A reference to something that is no longer inside this editor counts as no selection, so callers
// only have to test for null.
EditingCell* mcActionsModif::selection() const {
    auto* cell = dynamic_cast<EditingCell*>(selection_.get());
    return cell && contains(cell) ? cell : nullptr;
}

mcAction* mcActionsModif::selectedElement() const { return selection(); }

// Both dialogs share the one reference mcConfigurator, and the cast tells which kind is open.
mcConfigurateur* mcActionsModif::configurator() const { return dynamic_cast<mcConfigurateur*>(mcConfigurator.get()); }
mcApprentissage* mcActionsModif::learningDialog() const { return dynamic_cast<mcApprentissage*>(mcConfigurator.get()); }

int mcActionsModif::currentPage() const { return Parent ? Parent->pages().iCurPage() : 0; }
std::string mcActionsModif::remoteCategory() const { return Parent ? Parent->remoteCategory() : ""; }

bool mcActionsModif::emptyCellSelected() const {
    EditingCell* cell = selection();
    return cell && cell->isEmpty();
}

// Drawing.

EditingCell* mcActionsModif::createCell(pugi::xml_node point) {
    std::string pos = point.attribute("Pos").value();
    auto* cell = add<EditingCell>(pos);
    cell->setPosition(RemotePages::number(point.child_value("PosX")), RemotePages::number(point.child_value("PosY")));
    // The handlers sit on the very cell they capture, so the captured pointer lasts as long as
    // they do.
    cell->on(EventType::Press, [this, cell](Event& e) {
        e.stopPropagation();
        mcActionPress(*cell);
    });
    cell->on(EventType::Release, [this, cell](Event& e) {
        e.stopPropagation();
        mcActionRelease(*cell);
    });
    cell->on(EventType::Over, [this, cell](Event&) { mcActionRollOver(*cell); });
    cell->on(EventType::Out, [this, cell](Event&) { mcActionRollOut(*cell); });
    cells_[pos] = cell;
    return cell;
}

// Cells are made once per grid point and reused on later calls, so this can run after each edit.
// The selection is carried over by the cell's name, not by the action's key: whichever action now
// stands at that name appears selected.
void mcActionsModif::afficheActions(EditableRemote& remote) {
    Parent = &remote;
    RemotePageOwner& pages = remote.pages();
    XmlDocument document = pages.lvMesActions;
    pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    XmlDocument grid = app_.terminal.matriceXML();
    std::string selected = selection() ? selection()->name() : "";
    if (grid) {
        for (pugi::xml_node point : grid->document_element().children("Point")) {
            std::string pos = point.attribute("Pos").value();
            EditingCell* cell = cellAt(pos);
            if (!cell) cell = createCell(point);
            pugi::xml_node action;
            // An action without a Page attribute reads as -1, which keeps it from being taken for
            // one of page 0. The first action that matches the cell wins.
            for (pugi::xml_node a : root.children("Action"))
                if (a.attribute("Page").as_int(-1) == pages.iCurPage() && pos == a.child_value("PsMtrc")) {
                    action = a;
                    break;
                }
            if (!action) {
                // Empty cells lie beneath the others, so that a picture wider than its cell
                // still takes the finger.
                if (!cell->isEmpty() || cell->clipSkin) cell->makeEmpty();
                if (pos != selected) cell->setAppearance(Appearance::PersoOn);
                setChildIndex(cell, 0);
                continue;
            }
            // The picture is dropped only if the key, the button or the kind differs, so redrawing
            // an unchanged page loads no picture again. The same node as before counts as
            // unchanged.
            bool other = cell->ActionElement != action &&
                         (cell->isEmpty() || cell->recordField("Kctn") != std::string(action.child_value("Kctn")) ||
                          cell->recordField("KBtn") != std::string(action.child_value("KBtn")) ||
                          cell->recordField("Vnc") != std::string(action.child_value("Vnc")));
            if (other) cell->supprSkin();
            cell->showAction(document, action);
            if (!cell->clipSkin) affichageAction::chargeSkin(app_, *cell, true);
            cell->setAppearance(pos == selected ? Appearance::PersoSel : Appearance::PersoOn);
        }
    }
    if (!selected.empty()) {
        EditingCell* cell = cellAt(selected);
        // If no cell bears the name, the reference becomes null and the selection is cleared.
        selection_ = ElementRef(cell);
        if (cell) cell->setAppearance(cell->isEmpty() ? Appearance::PersoSel2 : Appearance::PersoSel);
    }
    // Cells made above were added on top of an open dialog, so it is raised again.
    if (Element* dialog = mcConfigurator.get()) bringToFront(dialog);
    gestionActivation();
}

void mcActionsModif::gestionActivation() {
    // The marks come first, so that the remote and the dialogs refresh against the current state
    // of the cells.
    markTakenCells();
    if (Parent) Parent->gestionActivation();
    if (auto* c = configurator()) c->gestionActivation();
    if (auto* l = learningDialog()) l->gestionActivation();
    if (Element* dialog = mcConfigurator.get()) bringToFront(dialog);
}

// Cells under keys.

bool mcActionsModif::centre() const { return !app_.terminal.PosManuelAction(); }

// Tells whether a key would fit at the target without touching another one. Its size is that of
// the selected action, or 64 by 64 when no action is selected. For a centred standard key at (100,
// 100) the area runs from 68 to 132 both ways: a standard key at (150, 100) starts at x 118 and
// blocks it, one at (170, 100) starts at 138 and does not.
bool mcActionsModif::isFree(const EditingCell& target) const {
    const EditingCell* moved = selection();
    // A selected empty cell has no key to move, so the standard size applies.
    if (moved && moved->isEmpty()) moved = nullptr;
    Rect size{0, 0, EditingCell::ActionWidth, EditingCell::ActionWidth};
    if (moved) size = moved->footprint(centre()).value_or(size);
    const Rect at = target.footprintOf(size.width, size.height, centre());
    for (const auto& [pos, cell] : cells_) {
        // The moved key leaves its old place and cannot block itself. Skipping empty cells also
        // guarantees that the footprint read next has a value.
        if (cell == moved || cell->isEmpty()) continue;
        if (cell->footprint(centre())->intersects(at)) return false;
    }
    return true;
}

// The result holds only for the current selection: a wide selected key can make cells taken that
// are free for a standard one.
void mcActionsModif::markTakenCells() {
    for (const auto& [pos, cell] : cells_)
        if (cell->isEmpty()) cell->setTaken(!isFree(*cell));
}

// The selection.

void mcActionsModif::selectCell(EditingCell* cell, Appearance state) {
    // The cell selected before keeps its look; resetting it is up to the caller.
    selection_ = ElementRef(cell);
    if (cell) cell->setAppearance(state);
}

void mcActionsModif::releaseSelection() {
    if (EditingCell* selected = selection()) selected->setAppearance(selected->isEmpty() ? Appearance::PersoOn : Appearance::PersoOff);
    selection_ = ElementRef();
}

pugi::xml_node mcActionsModif::equipment(const std::string& KMateriel) const {
    // pugixml lookups on a missing node give another null node, so an unknown room or equipment
    // ends in an empty node whose child values read as "".
    if (!app_.session.monMateriel()) return {};
    return app_.session.monMateriel()->document_element()
        .find_child_by_attribute("Salle", "KSll", app_.session.KSalle().c_str())
        .find_child_by_attribute("Mtrl", "KMtrl", KMateriel.c_str());
}

std::string mcActionsModif::informationLine(const std::string& LCtgr, pugi::xml_node action) {
    // Only the standard kind is tested, and any other is labelled "Avancée". With the category
    // "Light" and the action "On", a standard action reads "Light / On (Standard)".
    std::string kind = std::string(action.child_value("Vnc")) == ActionKinds::Standard ? "Standard" : "Avancée";
    return LCtgr + " / " + action.child_value("Lctn") + " (" + kind + ")";
}

void mcActionsModif::showInformation(const std::string& text) {
    if (mcBoutonInterface* background = Parent ? Parent->remoteBackground() : nullptr) background->setTexte(4, text);
}

// Pointer handlers.

void mcActionsModif::mcActionPress(EditingCell& cell) {
    showInformation("");
    CurrentOver = ElementRef();
    // An empty cell acts on release instead, and the selection must survive until then so that a
    // tap here can move the selected action.
    if (cell.isEmpty()) return;
    if (!selection()) {
        selectCell(&cell, Appearance::PersoSel);
        DragActive = true;
        dragOrigin_ = ElementRef(&cell);
        showInformation(informationLine(equipment(cell.KMateriel).child_value("LCtgr"), cell.ActionElement));
    } else {
        // With something already selected, a press on any action only clears the selection;
        // selecting another action takes a second press.
        releaseSelection();
    }
    gestionActivation();
}

// Asking can also end the drag. DragActive alone is not enough: the stage must still hold a press
// on the origin cell or on something inside it, otherwise the flag, the origin and the target are
// all cleared.
bool mcActionsModif::dragUnderWay() {
    Stage* s = stage();
    Element* pressed = s ? s->pressedElement() : nullptr;
    Element* origin = dragOrigin_.get();
    if (DragActive && origin && pressed && (pressed == origin || origin->contains(pressed))) return true;
    // A drag ends with its press, wherever the finger was lifted: the cell it last passed over
    // is no target for a later gesture.
    DragActive = false;
    dragOrigin_ = ElementRef();
    CurrentOver = ElementRef();
    return false;
}

void mcActionsModif::mcActionRollOver(EditingCell& cell) {
    // Passing over a filled or taken cell leaves the earlier target in place.
    if (!dragUnderWay() || !cell.isEmpty() || cell.isTaken()) return;
    CurrentOver = ElementRef(&cell);
    cell.setAppearance(Appearance::PersoOver);
}

void mcActionsModif::mcActionRollOut(EditingCell& cell) {
    if (!DragActive || !cell.isEmpty()) return;
    // The cell stays the drag's target until the finger passes over another one.
    if (cell.appearance == Appearance::PersoOver) cell.setAppearance(&cell == selection() ? Appearance::PersoSel2 : Appearance::PersoOn);
}

void mcActionsModif::mcActionRelease(EditingCell& released) {
    // Read before the flag and the origin are cleared, since both are part of the answer.
    bool drag = dragUnderWay();
    DragActive = false;
    dragOrigin_ = ElementRef();
    EditingCell* target = &released;
    // In a drag the target is the last free cell passed over, whichever cell receives the release;
    // in a tap it is the released cell itself.
    if (auto* over = drag ? dynamic_cast<EditingCell*>(CurrentOver.get()) : nullptr) target = over;
    CurrentOver = ElementRef();
    // A plain tap on an action ends here, leaving the selection its press made.
    if (!target->isEmpty() || target->isTaken()) return;
    EditingCell* selected = selection();
    // Reached by a drag as well as by selecting an action and then tapping an empty cell.
    if (selected && !selected->isEmpty()) {
        deplacerAction(*target);
        return;
    }
    if (selected && selected != target) selected->setAppearance(Appearance::PersoOn);
    // With no action selected, the empty cell becomes the place that the configurator will fill.
    selectCell(target, Appearance::PersoSel2);
    afficheConfigurateur();
    gestionActivation();
}

// Dialogs.

void mcActionsModif::afficheConfigurateur() {
    // One dialog at a time: an open one, the learning dialog included, stays and is only
    // refreshed.
    if (mcConfigurator) {
        gestionActivation();
        return;
    }
    auto* dialog = add<mcConfigurateur>(app_, *this);
    // The constants are global coordinates, while a position is relative to this editor.
    Point at = globalToLocal({ConfiguratorX, ConfiguratorY});
    dialog->setPosition(at.x, at.y);
    // Watched before it is shown, so that a close during afficher is noticed too.
    watchDialog(*dialog);
    dialog->afficher();
    if (Parent) Parent->gestionActivation();
}

void mcActionsModif::fermerConfigurateur() {
    if (Element* dialog = mcConfigurator.get()) app_.navigation.close(*dialog);
    else if (Parent) Parent->gestionActivation();
}

// The open dialog, until it closes, by its own Close or by this editor.
void mcActionsModif::watchDialog(Element& dialog) {
    mcConfigurator = ElementRef(&dialog);
    Navigation::whenClosed(dialog, alive_.wrap([this, &dialog] { dialogClosed(dialog); }));
}

void mcActionsModif::dialogClosed(Element& dialog) {
    // Cleared first, so that the refresh of Parent below already finds no dialog open.
    mcConfigurator = ElementRef();
    // A learning still under way ends now, not when its timer runs out.
    if (auto* learning = dynamic_cast<mcApprentissage*>(&dialog)) learning->finishLearning();
    if (Parent) Parent->gestionActivation();
}

// Edits.

pugi::xml_node mcActionsModif::documentAction(const std::string& pos) const {
    // Parent is used without a test here; deplacerAction and supprAction check it before calling.
    RemotePageOwner& pages = Parent->pages();
    if (!pages.lvMesActions) return {};
    for (pugi::xml_node a : pages.lvMesActions->document_element().children("Action"))
        if (pos == a.child_value("PsMtrc") && RemotePages::integer(a.child_value("Pg")) == pages.iCurPage()) return a;
    return {};
}

bool mcActionsModif::editAccepted(const ServiceAnswer& answer) {
    if (usableAnswer(app_, answer, AnswerRules::sayAndStay())) return true;
    // A move or a removal has already been made in the local document, so after a refusal the
    // remote is told to refresh its actions.
    if (Parent) Parent->rafraichirAction();
    return false;
}

// done runs only for an accepted answer and may be empty.
void mcActionsModif::sendEdit(const ServiceRequests::Request& request, std::function<void()> done) {
    app_.requests.send(request, alive_.wrap([this, done = std::move(done)](const ServiceAnswer& answer) {
        if (editAccepted(answer) && done) done();
    }));
}

void mcActionsModif::deplacerAction(EditingCell& target) {
    EditingCell* selected = selection();
    if (!selected || !Parent) return;
    // Built before anything changes, because makeEmpty clears the equipment key and sets iElement
    // to 0.
    auto request = EditRequests::relocation(selected->KMateriel, target.name(), currentPage(),
                                             std::to_string(selected->iElement));
    if (pugi::xml_node action = documentAction(selected->name()))
        action.child("PsMtrc").text().set(target.name().c_str());
    selected->makeEmpty();
    // The target is selected before the redraw, which reads the selection's name and so shows the
    // moved action as selected.
    selectCell(&target, Appearance::PersoSel);
    // The page shows the move at once; the service's answer redraws it again.
    afficheActions(*Parent);
    sendEdit(request, [this] {
        if (Parent) afficheActions(*Parent);
    });
}

void mcActionsModif::supprAction() {
    EditingCell* selected = selection();
    if (!selected || selected->isEmpty() || !Parent) return;
    // As with a move, the request needs the keys that makeEmpty is about to clear.
    auto request = EditRequests::removal(selected->KMateriel, currentPage(), std::to_string(selected->iElement));
    if (pugi::xml_node action = documentAction(selected->name())) action.parent().remove_child(action);
    selected->makeEmpty();
    setChildIndex(selected, 0);
    // Dropped before gestionActivation, so that the taken marks are worked out again without this
    // cell as the selection.
    selection_ = ElementRef();
    showInformation("");
    gestionActivation();
    sendEdit(request, [this] {
        // The deleted action is offered again in an open action list.
        if (auto* c = configurator(); c && c->etape == 2) c->selectTypeAction();
        gestionActivation();
    });
}

void mcActionsModif::placerAction(pugi::xml_node action, const std::string& KMateriel) {
    EditingCell* selected = selection();
    if (!selected || !selected->isEmpty() || !Parent) return;
    int page = currentPage();
    // The page number is captured now, because another page may be showing when the answer comes.
    // Nothing is drawn until then.
    sendEdit(EditRequests::placement(KMateriel, selected->name(), page, action.child_value("Kctn")), [this, page] {
        RemotePageOwner& pages = Parent->pages();
        // A placement can open a new page: on page 3 with a maximum of 2, the maximum becomes 3.
        if (page > pages.iMaxPage()) pages.setMaxPage(page);
        if (auto* c = configurator()) c->selectTypeAction();
        Parent->rafraichirAction();
    });
}

void mcActionsModif::memoriseApprentissage(const XmlDocument& page, int Page, long Kctn, const std::string& code) {
    if (!page) return;
    // The loop does not stop at a match, so each entry of that key on the page gets the code.
    for (pugi::xml_node a : page->document_element().children("Action")) {
        if (a.attribute("Page").as_int(-1) != Page || RemotePages::integer(a.child_value("Kctn")) != Kctn) continue;
        pugi::xml_node field = a.child("Cd_IR");
        // Setting the text of a missing node would do nothing, so the field is created first.
        if (!field) field = a.append_child("Cd_IR");
        field.text().set(code.c_str());
    }
}

void mcActionsModif::apprentissage() {
    EditingCell* selected = selection();
    if (!selected || selected->isEmpty() || !Parent || mcConfigurator) return;
    // The command has to be built before Commande() is handed to the dialog.
    selected->buildCommand(equipment(selected->KMateriel));
    // The document, the page and the key are captured by value: the learned code reaches the
    // action the dialog was opened for, even if the page or the selection has changed since.
    auto* dialog = add<mcApprentissage>(app_, *this, selected->Commande(), selected->KMateriel, selected->iElement,
                                        [page = Parent->pages().lvMesActions, Page = currentPage(),
                                         Kctn = selected->iElement](const std::string& code) {
                                            memoriseApprentissage(page, Page, Kctn, code);
                                        });
    Point at = globalToLocal({ConfiguratorX, ConfiguratorY});
    dialog->setPosition(at.x, at.y);
    watchDialog(*dialog);
    dialog->afficher();
    Parent->gestionActivation();
}

} // namespace pupitre
