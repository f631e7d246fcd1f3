#include "editing/mcActionsModif.h"

#include "editing/CelluleEdition.h"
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
using Etat = mcAction::Etat;

mcActionsModif::mcActionsModif(ScreenContext& app) : Element("mcActionsModif"), app_(app) {
    // A finger dragging an action over the cells is no page swipe.
    on(EventType::Swipe, [](Event& gesture) { gesture.stopPropagation(); });
    // A key's picture tells how far it reaches only once it has come.
    on(EventType::PictureLoaded, [this](Event&) { marqueCasesPrises(); });
}

mcActionsModif::~mcActionsModif() = default;

CelluleEdition* mcActionsModif::cellule(const std::string& pos) const {
    auto it = cells_.find(pos);
    return it == cells_.end() ? nullptr : it->second;
}

CelluleEdition* mcActionsModif::selection() const {
    auto* cell = dynamic_cast<CelluleEdition*>(selection_.get());
    return cell && contains(cell) ? cell : nullptr;
}

mcAction* mcActionsModif::selectedElement() const { return selection(); }

mcConfigurateur* mcActionsModif::configurateur() const { return dynamic_cast<mcConfigurateur*>(mcConfigurator.get()); }
mcApprentissage* mcActionsModif::learningDialog() const { return dynamic_cast<mcApprentissage*>(mcConfigurator.get()); }

int mcActionsModif::pageCourante() const { return Parent ? Parent->pages().iCurPage : 0; }
std::string mcActionsModif::categorieTelco() const { return Parent ? Parent->categorieTelco() : ""; }

bool mcActionsModif::celluleVideSelectionnee() const {
    CelluleEdition* cell = selection();
    return cell && cell->estVide();
}

// Drawing.

CelluleEdition* mcActionsModif::creeCellule(pugi::xml_node point) {
    std::string pos = point.attribute("Pos").value();
    auto* cell = add<CelluleEdition>(pos);
    cell->setPosition(RemotePages::number(point.child_value("PosX")), RemotePages::number(point.child_value("PosY")));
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
            CelluleEdition* cell = cellule(pos);
            if (!cell) cell = creeCellule(point);
            pugi::xml_node action;
            for (pugi::xml_node a : root.children("Action"))
                if (a.attribute("Page").as_int(-1) == pages.iCurPage && pos == a.child_value("PsMtrc")) {
                    action = a;
                    break;
                }
            if (!action) {
                // Empty cells lie beneath the others, so that a picture wider than its cell
                // still takes the finger.
                if (!cell->estVide() || cell->clipSkin) cell->vide();
                if (pos != selected) cell->setEtat(Etat::PersoOn);
                setChildIndex(cell, 0);
                continue;
            }
            bool other = cell->ActionElement != action &&
                         (cell->estVide() || cell->recordField("Kctn") != std::string(action.child_value("Kctn")) ||
                          cell->recordField("KBtn") != std::string(action.child_value("KBtn")) ||
                          cell->recordField("Vnc") != std::string(action.child_value("Vnc")));
            if (other) cell->supprSkin();
            cell->montre(document, action);
            if (!cell->clipSkin) affichageAction::chargeSkin(app_, *cell, true);
            cell->setEtat(pos == selected ? Etat::PersoSel : Etat::PersoOn);
        }
    }
    if (!selected.empty()) {
        CelluleEdition* cell = cellule(selected);
        selection_ = ElementRef(cell);
        if (cell) cell->setEtat(cell->estVide() ? Etat::PersoSel2 : Etat::PersoSel);
    }
    if (Element* dialog = mcConfigurator.get()) bringToFront(dialog);
    gestionActivation();
}

void mcActionsModif::gestionActivation() {
    marqueCasesPrises();
    if (Parent) Parent->gestionActivation();
    if (auto* c = configurateur()) c->gestionActivation();
    if (auto* l = learningDialog()) l->gestionActivation();
    if (Element* dialog = mcConfigurator.get()) bringToFront(dialog);
}

// Cells under keys.

bool mcActionsModif::centre() const { return !app_.terminal.PosManuelAction(); }

bool mcActionsModif::libre(const CelluleEdition& target) const {
    const CelluleEdition* moved = selection();
    if (moved && moved->estVide()) moved = nullptr;
    Rect size{0, 0, CelluleEdition::LargeurAction, CelluleEdition::LargeurAction};
    if (moved) size = moved->emprise(centre()).value_or(size);
    const Rect at = target.empriseDe(size.width, size.height, centre());
    for (const auto& [pos, cell] : cells_) {
        if (cell == moved || cell->estVide()) continue;
        if (cell->emprise(centre())->intersects(at)) return false;
    }
    return true;
}

void mcActionsModif::marqueCasesPrises() {
    for (const auto& [pos, cell] : cells_)
        if (cell->estVide()) cell->setPrise(!libre(*cell));
}

// The selection.

void mcActionsModif::selectionne(CelluleEdition* cell, Etat state) {
    selection_ = ElementRef(cell);
    if (cell) cell->setEtat(state);
}

void mcActionsModif::relacheSelection() {
    if (CelluleEdition* selected = selection()) selected->setEtat(selected->estVide() ? Etat::PersoOn : Etat::PersoOff);
    selection_ = ElementRef();
}

pugi::xml_node mcActionsModif::equipement(const std::string& KMateriel) const {
    if (!app_.session.monMateriel()) return {};
    return app_.session.monMateriel()->document_element()
        .find_child_by_attribute("Salle", "KSll", app_.session.KSalle().c_str())
        .find_child_by_attribute("Mtrl", "KMtrl", KMateriel.c_str());
}

std::string mcActionsModif::ligneInformation(const std::string& LCtgr, pugi::xml_node action) {
    std::string kind = std::string(action.child_value("Vnc")) == ActionKinds::Standard ? "Standard" : "Avancée";
    return LCtgr + " / " + action.child_value("Lctn") + " (" + kind + ")";
}

void mcActionsModif::texteInformation(const std::string& text) {
    if (mcBoutonInterface* fond = Parent ? Parent->fondTelco() : nullptr) fond->setTexte(4, text);
}

// Pointer handlers.

void mcActionsModif::mcActionPress(CelluleEdition& cell) {
    texteInformation("");
    CurrentOver = ElementRef();
    if (cell.estVide()) return;
    if (!selection()) {
        selectionne(&cell, Etat::PersoSel);
        DragActive = true;
        dragOrigin_ = ElementRef(&cell);
        texteInformation(ligneInformation(equipement(cell.KMateriel).child_value("LCtgr"), cell.ActionElement));
    } else {
        relacheSelection();
    }
    gestionActivation();
}

bool mcActionsModif::dragEnCours() {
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

void mcActionsModif::mcActionRollOver(CelluleEdition& cell) {
    if (!dragEnCours() || !cell.estVide() || cell.prise()) return;
    CurrentOver = ElementRef(&cell);
    cell.setEtat(Etat::PersoOver);
}

void mcActionsModif::mcActionRollOut(CelluleEdition& cell) {
    if (!DragActive || !cell.estVide()) return;
    // The cell stays the drag's target until the finger passes over another one.
    if (cell.etat == Etat::PersoOver) cell.setEtat(&cell == selection() ? Etat::PersoSel2 : Etat::PersoOn);
}

void mcActionsModif::mcActionRelease(CelluleEdition& released) {
    bool drag = dragEnCours();
    DragActive = false;
    dragOrigin_ = ElementRef();
    CelluleEdition* target = &released;
    if (auto* over = drag ? dynamic_cast<CelluleEdition*>(CurrentOver.get()) : nullptr) target = over;
    CurrentOver = ElementRef();
    if (!target->estVide() || target->prise()) return;
    CelluleEdition* selected = selection();
    if (selected && !selected->estVide()) {
        deplacerAction(*target);
        return;
    }
    if (selected && selected != target) selected->setEtat(Etat::PersoOn);
    selectionne(target, Etat::PersoSel2);
    afficheConfigurateur();
    gestionActivation();
}

// Dialogs.

void mcActionsModif::afficheConfigurateur() {
    if (mcConfigurator) {
        gestionActivation();
        return;
    }
    auto* dialog = add<mcConfigurateur>(app_, *this);
    Point at = globalToLocal({ConfiguratorX, ConfiguratorY});
    dialog->setPosition(at.x, at.y);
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
    mcConfigurator = ElementRef();
    // A learning still under way ends now, not when its timer runs out.
    if (auto* learning = dynamic_cast<mcApprentissage*>(&dialog)) learning->termineApprentissage();
    if (Parent) Parent->gestionActivation();
}

// Edits.

pugi::xml_node mcActionsModif::actionDuDocument(const std::string& pos) const {
    RemotePageOwner& pages = Parent->pages();
    if (!pages.lvMesActions) return {};
    for (pugi::xml_node a : pages.lvMesActions->document_element().children("Action"))
        if (pos == a.child_value("PsMtrc") && RemotePages::integer(a.child_value("Pg")) == pages.iCurPage) return a;
    return {};
}

bool mcActionsModif::editionAcceptee(const ServiceAnswer& answer) {
    if (usableAnswer(app_, answer, AnswerRules::sayAndStay())) return true;
    if (Parent) Parent->rafraichirAction();
    return false;
}

void mcActionsModif::envoie(const ServiceRequests::Request& request, std::function<void()> done) {
    app_.requests.send(request, alive_.wrap([this, done = std::move(done)](const ServiceAnswer& answer) {
        if (editionAcceptee(answer) && done) done();
    }));
}

void mcActionsModif::deplacerAction(CelluleEdition& target) {
    CelluleEdition* selected = selection();
    if (!selected || !Parent) return;
    auto request = EditRequests::deplacement(selected->KMateriel, target.name(), pageCourante(),
                                             std::to_string(selected->iElement));
    if (pugi::xml_node action = actionDuDocument(selected->name()))
        action.child("PsMtrc").text().set(target.name().c_str());
    selected->vide();
    selectionne(&target, Etat::PersoSel);
    // The page shows the move at once; the service's answer redraws it again.
    afficheActions(*Parent);
    envoie(request, [this] {
        if (Parent) afficheActions(*Parent);
    });
}

void mcActionsModif::supprAction() {
    CelluleEdition* selected = selection();
    if (!selected || selected->estVide() || !Parent) return;
    auto request = EditRequests::suppression(selected->KMateriel, pageCourante(), std::to_string(selected->iElement));
    if (pugi::xml_node action = actionDuDocument(selected->name())) action.parent().remove_child(action);
    selected->vide();
    setChildIndex(selected, 0);
    selection_ = ElementRef();
    texteInformation("");
    gestionActivation();
    envoie(request, [this] {
        // The deleted action is offered again in an open action list.
        if (auto* c = configurateur(); c && c->etape == 2) c->selectTypeAction();
        gestionActivation();
    });
}

void mcActionsModif::placerAction(pugi::xml_node action, const std::string& KMateriel) {
    CelluleEdition* selected = selection();
    if (!selected || !selected->estVide() || !Parent) return;
    int page = pageCourante();
    envoie(EditRequests::placement(KMateriel, selected->name(), page, action.child_value("Kctn")), [this, page] {
        RemotePageOwner& pages = Parent->pages();
        if (page > pages.iMaxPage) pages.iMaxPage = page;
        if (auto* c = configurateur()) c->selectTypeAction();
        Parent->rafraichirAction();
    });
}

void mcActionsModif::memoriseApprentissage(const XmlDocument& page, int Page, long Kctn, const std::string& code) {
    if (!page) return;
    for (pugi::xml_node a : page->document_element().children("Action")) {
        if (a.attribute("Page").as_int(-1) != Page || RemotePages::integer(a.child_value("Kctn")) != Kctn) continue;
        pugi::xml_node field = a.child("Cd_IR");
        if (!field) field = a.append_child("Cd_IR");
        field.text().set(code.c_str());
    }
}

void mcActionsModif::apprentissage() {
    CelluleEdition* selected = selection();
    if (!selected || selected->estVide() || !Parent || mcConfigurator) return;
    selected->buildCommand(equipement(selected->KMateriel));
    auto* dialog = add<mcApprentissage>(app_, *this, selected->Commande(), selected->KMateriel, selected->iElement,
                                        [page = Parent->pages().lvMesActions, Page = pageCourante(),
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
