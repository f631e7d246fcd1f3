/*
 * Builds and runs the remote of one piece of equipment: a background, an actions layer just above
 * it, a page navigator and an edit bar. chargeActions asks for the remote-page document, and
 * afficheMatrice lays out the current page, with the placement editor in edit mode and the plain
 * layer otherwise. mcActionsRef holds whichever of the two is in place, so placementEditor finds
 * the editor by a cast. gestionActivation then works out from the mode, page and selection which
 * buttons show. Changing the mode or adding a page ends in afficheMatrice again.
 */
#include "remote/EquipmentRemote.h"

#include "engine/ActionKinds.h"
#include "engine/Behaviours.h"
#include "engine/Emetteur.h"
#include "platform/DocumentFlag.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/RemotePages.h"
#include "remote/mcAction.h"
#include "remote/mcActions.h"
#include "shell/ScreenContext.h"
#include "shell/SkinnedButton.h"
#include "shell/TypedView.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {

constexpr double NavigatorY = sd::iHeightTelco - 20;
constexpr double LayerX = 6, LayerY = 0;

} // namespace

EquipmentRemote::EquipmentRemote(ScreenContext& app, std::string name)
    : Element(std::move(name)), RemotePageView(app, *this) {}

XmlDocument EquipmentRemote::equipmentOfCategory(const XmlDocument& monMateriel, const std::string& KSalle,
                                                 const std::string& KCategorie) {
    // The result is a document of its own, holding copies of the matching records. It always has
    // its `Mtrls` root, so missing equipment data, an unknown room or a category without equipment
    // gives an empty list, not null.
    auto list = std::make_shared<pugi::xml_document>();
    pugi::xml_node mtrls = list->append_child("Mtrls");
    if (!monMateriel) return list;
    pugi::xml_node roomNode = monMateriel->document_element().find_child_by_attribute("Salle", "KSll", KSalle.c_str());
    for (pugi::xml_node mtrl : roomNode.children("Mtrl"))
        if (KCategorie == mtrl.child_value("KCtgr")) mtrls.append_copy(mtrl);
    return list;
}

// Gives the position in the list, counted from 0. The last flagged record wins: flags 0, 1, 1 give
// 2. With no flag, or no equipment at all, the result is 0, so it does not prove that a record
// exists.
int EquipmentRemote::defaultEquipment(pugi::xml_node mtrls) {
    int index = 0, chosen = 0;
    for (pugi::xml_node mtrl : mtrls.children("Mtrl")) {
        if (DocumentFlag::isSet(mtrl.child_value("Dft"))) chosen = index;
        ++index;
    }
    return chosen;
}

std::vector<std::string> EquipmentRemote::labelsOf(pugi::xml_node mtrl) {
    return {mtrl.child_value("LCtgr"), mtrl.child_value("LMrqu"), mtrl.child_value("LMtrl")};
}

// An unknown key gives an empty node, whose child values read as empty strings, so callers can
// read fields without a test.
pugi::xml_node EquipmentRemote::equipmentRecord(const std::string& key) const {
    if (!lvMonMateriel) return {};
    return lvMonMateriel->document_element().find_child_by_attribute("Mtrl", "KMtrl", key.c_str());
}

// Building.

void EquipmentRemote::createBackground(const std::string& skin) {
    // Index 0 keeps the background behind everything else; placeEditor counts from it to find the
    // place of its layer.
    mcFondTelco = static_cast<mcBoutonInterface*>(addChildAt(std::make_unique<mcBoutonInterface>(app_), 0));
    mcFondTelco->chargeSkin(skin);
    mcFondTelco->setName("mcFondTelco");
    mcFondTelco->on(EventType::Swipe, [this](Event& gesture) {
        gesture.stopPropagation();
        onSwipe(gesture);
    });
    mcFondTelco->on(EventType::Release, [this](Event&) { stopAction(); });
}

void EquipmentRemote::createNavigator() {
    if (NavigateurPage) return;
    NavigateurPage = add<NavigateurPageTelco>(app_, *this);
    NavigateurPage->setPosition(0, NavigatorY);
    // Stays hidden until gestionActivation decides, since that depends on the number of pages and
    // the mode.
    NavigateurPage->setVisible(false);
}

mcBoutonInterface* EquipmentRemote::createEquipmentButton(const std::string& name, pugi::xml_node mtrl) {
    auto* b = addSkinned(app_, *this,
                         {.name = name,
                          .skin = "mcBtnCurMat",
                          .captions = labelsOf(mtrl),
                          .x = sd::iPosXBtnMateriel,
                          .y = sd::iPosYBtnMateriel});
    b->setText("KMateriel", mtrl.child_value("KMtrl"));
    return b;
}

// The remote-page document.

void EquipmentRemote::chargeActions(bool redraw) {
    // KMateriel must be set before this call: it is both the key of the request and part of the
    // local file's name. Room 3 and equipment 12 give interface_3_12.xml.
    ServiceRequests::Request request;
    request.endpoint = "Interface.php";
    request.command = "fgetSome";
    request.keys = {{"KMateriel", KMateriel}};
    request.localFile = "interface_" + app_.session.KSalle() + "_" + KMateriel + ".xml";
    // Only the latest equipment's document is drawn.
    loadDocument(request, redraw);
}

// Pages.

void EquipmentRemote::afficheMatrice() {
    closeLists();
    placeNavigator(NavigatorY);
    // When no editor can be made, edit mode falls back to the plain layer, which is told of the
    // mode through its last argument.
    if (!bConfiguration || !placeEditor()) replaceLayer(LayerX, LayerY, app_.terminal.matriceXML(), bConfiguration);
    // Must come last, because it asks the layer just put in place for its selection and open
    // dialogs.
    gestionActivation();
}

PlacementEditorView* EquipmentRemote::placementEditor() const {
    // Null when the layer is a plain one or there is no layer; callers use this as the test for an
    // editor in place.
    return dynamic_cast<PlacementEditorView*>(mcActionsRef.get());
}

bool EquipmentRemote::placeEditor() {
    std::unique_ptr<Element> screen = app_.makeScreen(ScreenKey::PlacementEditor);
    TypedView<PlacementEditorView> editor(screen.get());
    // Nothing has been changed up to this point, so the caller can still put the plain layer in
    // place.
    if (!editor) return false;
    // The page is laid out anew: the engine is ready for a press again, the old layer goes.
    app_.emetteur.pageLaidOut();
    if (Element* old = mcActionsRef.get()) old->removeFromParent();
    // Directly above the background and below whatever else the remote holds: with the background
    // at 0, the editor goes to 1.
    auto index = childIndex(mcFondTelco).value_or(0) + 1;
    // Ownership passes to this remote here; `editor` refers to the same object and is used again
    // below.
    Element* layer = addChildAt(std::move(screen), index);
    mcActionsRef = ElementRef(layer);
    layer->setPosition(LayerX, LayerY);
    editor->setDialogPoint(sd::iPosXConfigurator, sd::iPosYConfigurator);
    editor->afficheActions(*this);
    return true;
}

void EquipmentRemote::redrawLayer() {
    // An editor in place is kept and only draws again, so a reload during editing does not replace
    // it with a plain layer.
    if (PlacementEditorView* editor = placementEditor()) editor->afficheActions(*this);
    else RemotePageView::redrawLayer();
}

EditBarVisibility EquipmentRemote::editBarVisibility() const {
    EditBarVisibility::State s;
    s.online = !app_.session.localMode();
    s.documentLoaded = bool(lvMesActions);
    s.editMode = bConfiguration;
    s.editorPanelOpen = placementEditor() && placementEditor()->dialogOpen();
    s.onLastPage = iCurPage() == iMaxPage();
    // Before the document arrives this is an empty node, and documentLoaded is false.
    pugi::xml_node document = lvMesActions ? lvMesActions->document_element() : pugi::xml_node();
    s.pageHasAction = bool(RemotePages::actionsOfPage(document, iCurPage())->document_element().child("Action"));
    mcAction* selected = placementEditor() ? placementEditor()->selectedElement() : nullptr;
    // An element outside this remote does not count as selected; the selection fields then keep
    // their false and empty defaults.
    if (selected && contains(selected)) {
        s.elementSelected = true;
        s.selectedHoldsAction = selected->iElement != 0;
        // An advanced action can be learnt only when its behaviour is Command; an action of
        // another kind always can.
        s.selectedLearnable =
            selected->recordField("Vnc") != ActionKinds::Advanced || selected->recordField("Cmprtmnt") == Behaviours::Command;
        s.driverCode = equipmentRecord(selected->KMateriel).child_value("PltPr");
    }
    s.maxPage = iMaxPage();
    s.hideDots = app_.terminal.MasquerPuces();
    return EditBarVisibility::of(s);
}

void EquipmentRemote::gestionActivation() {
    EditBarVisibility v = editBarVisibility();
    // A button that was not made, as in local mode, is passed over.
    auto show = [](const ElementRef& button, bool on) {
        if (Element* b = button.get()) b->setVisible(on);
    };
    show(BtnConfigurer, v.configurer);
    show(BtnSupprimer, v.supprimer);
    show(BtnPagePlus, v.pagePlus);
    show(BtnApprentissage, v.apprentissage);
    if (NavigateurPage) NavigateurPage->setVisible(v.navigator);
}

// The edit bar.

void EquipmentRemote::afficherMenu() {
    // The bar is built once and not at all in local mode. Its buttons start hidden and appear with
    // the next gestionActivation.
    if (app_.session.localMode() || BtnConfigurer) return;
    double x = sd::iPosXMenuBas;
    const char* caption = bConfiguration ? "fTxtTerminer" : "fTxtConfigurer";
    auto* configure = addButton(app_, *this,
                                {.name = "BtnConfigurer",
                                 .skin = "mcBtnConfigurer",
                                 .captions = {app_.texts.getMsg(caption)},
                                 .tap = [this] { askToConfigure(); },
                                 .x = x,
                                 .y = sd::iPosYMenuBas,
                                 .visible = false});
    BtnConfigurer = ElementRef(configure);
    // Each place starts 2 units after the previous button: one 100 wide at x = 10 puts the next at
    // 112.
    x += configure->getWidth() + 2;
    // Delete and Add page share a place: they never show together.
    BtnSupprimer = ElementRef(addButton(app_, *this,
                                        {.name = "BtnSupprimer",
                                         .skin = "mcBtnSupprimer",
                                         .captions = {app_.texts.getMsg("fTxtSupprimer")},
                                         .tap = [this] { supprAction(); },
                                         .x = x,
                                         .y = sd::iPosYMenuBas,
                                         .visible = false}));
    auto* pagePlus = addButton(app_, *this,
                               {.name = "BtnPagePlus",
                                .skin = "mcBtnPagePlus",
                                .captions = {app_.texts.getMsg("fTxtPagePlus")},
                                .tap = [this] { ajoutePage(); },
                                .x = x,
                                .y = sd::iPosYMenuBas,
                                .visible = false});
    BtnPagePlus = ElementRef(pagePlus);
    x += pagePlus->getWidth() + 2;
    auto* learn = addButton(app_, *this,
                            {.name = "BtnApprentissage",
                             .skin = "mcBtnConfigurer",
                             .captions = {app_.texts.getMsg("fTxtApprentissage")},
                             .tap = [this] { Apprentissage(); },
                             .x = x,
                             .y = sd::iPosYMenuBas,
                             .visible = false});
    BtnApprentissage = ElementRef(learn);
    fitEditBar(x + learn->getWidth());
}

// The edit bar stays inside the remote's frame whatever the skin's button widths: too wide a row
// is narrowed as a whole, each button at its new place.
void EquipmentRemote::fitEditBar(double rowRight) {
    // The room is a third of the device's width less a margin on both sides. With a margin of 10,
    // 380 available and 475 needed, the scale is 0.8, and a button at x = 110 moves to 10 + 100 *
    // 0.8 = 90. Positions are changed in place, so a second call on the same buttons would shift
    // them again; afficherMenu calls this once, after placing them all.
    const double available = sd::iWidthDevice / 3.0 - 2 * sd::iPosXMenuBas;
    const double needed = rowRight - sd::iPosXMenuBas;
    if (needed <= available) return;
    const double scale = available / needed;
    for (const ElementRef* ref : {&BtnConfigurer, &BtnSupprimer, &BtnPagePlus, &BtnApprentissage})
        if (Element* b = ref->get()) {
            b->setScale(scale, scale);
            b->setX(sd::iPosXMenuBas + (b->x() - sd::iPosXMenuBas) * scale);
        }
}

void EquipmentRemote::configurer() { toggleEditMode(); }

// Entering edit mode asks for the terminal's PIN when one is set; leaving it never does.
void EquipmentRemote::askToConfigure() {
    if (bConfiguration) {
        configurer();
        return;
    }
    // The answer to the PIN may come later. The reference tells whether this remote still exists,
    // and the mode is tested again because configurer toggles: a remote already in edit mode would
    // be thrown out of it.
    ElementRef self(this);
    app_.editingLock.require([this, self] {
        if (self && !bConfiguration) configurer();
    });
}

void EquipmentRemote::toggleEditMode() {
    bool entering = !bConfiguration;
    if (auto* b = dynamic_cast<mcBoutonInterface*>(BtnConfigurer.get()))
        b->setTexte(1, app_.texts.getMsg(entering ? "fTxtTerminer" : "fTxtConfigurer"));
    // Set before the layout, since afficheMatrice reads it to choose between the editor and the
    // plain layer.
    bConfiguration = entering;
    afficheMatrice();
}

void EquipmentRemote::ajoutePage() {
    // The button shows only on the last page, so both numbers rise together: with current and last
    // page at 2, both become 3 and the new, empty page is shown.
    setMaxPage(iMaxPage() + 1);
    setCurPage(iCurPage() + 1);
    afficheMatrice();
}

// The placement editor deletes the selected action and opens the learning panel.
// Asked once: the selected action leaves the page only when confirmed, and only if this
// remote's editor is still there to remove it.
void EquipmentRemote::supprAction() {
    // With a plain layer in place there is nothing to delete, so no question is asked.
    if (!placementEditor()) return;
    app_.messages->ask(app_.texts.getMsg("MsgConfirmSupprAction"), app_.texts.getMsg("fTxtSupprimer"),
                                            app_.texts.getMsg("fTxtAnnuler"), alive_.wrap([this](bool confirmed) {
                                                if (!confirmed) return;
                                                if (PlacementEditorView* editor = placementEditor()) editor->supprAction();
                                            }));
}

void EquipmentRemote::Apprentissage() {
    // Does nothing outside edit mode, when no editor is in place.
    if (PlacementEditorView* editor = placementEditor()) editor->apprentissage();
}

} // namespace pupitre
