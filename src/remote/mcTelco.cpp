#include "remote/mcTelco.h"

#include "engine/Emetteur.h"
#include "platform/display/TextField.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/mcAccueil.h"
#include "remote/mcTelecommandes.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/RowLayout.h"
#include "shell/SkinnedButton.h"
#include "shell/TextFieldOptions.h"
#include "platform/XmlDocument.h"

namespace pupitre {

using namespace display;

namespace {

constexpr double ListX = 8, ListY = 100;
constexpr double ListTitleHeight = 26, ListTitleSize = 17;
constexpr std::uint32_t ListTitleColour = 0xB8C0CC;

} // namespace

mcTelco::mcTelco(ScreenContext& app, mcTelecommandes& view, const std::string& name, const std::string& category)
    : EquipmentRemote(app, name), view_(view) {
    KCategorie = category;
    chargerMonMateriel();
}

int mcTelco::remoteNumber() const { return name().empty() ? 0 : name().back() - '0'; }

mcAccueil* mcTelco::homeScreen() const { return dynamic_cast<mcAccueil*>(app_.navigation.homeScreen()); }

pugi::xml_node mcTelco::currentEquipment() const {
    int index = 0;
    for (pugi::xml_node mtrl : lvMonMateriel->document_element().children("Mtrl"))
        if (index++ == iCurMateriel) return mtrl;
    return {};
}

std::size_t mcTelco::srcDestCount() const { return remoteNumber() == 3 ? 0 : childCount(lvSrcDest, entryName()); }

// The equipment choice.

void mcTelco::chargerMonMateriel() {
    state_ = "EquipmentChoice";
    lvMonMateriel = equipmentOfCategory(app_.session.monMateriel(), app_.session.KSalle(), KCategorie);
    // A category without equipment in the room leaves its slot empty.
    if (!lvMonMateriel->document_element().child("Mtrl")) return;
    iCurMateriel = defaultEquipment(lvMonMateriel->document_element());
    chargeSrcDest();
}

// "ChargeSrcDest".

void mcTelco::chargeSrcDest() {
    state_ = "ChargeSrcDest";
    createBackground("mcFondTelco" + std::to_string(remoteNumber()));
    mcBtnMateriel = createEquipmentButton("mcBtnMateriel", currentEquipment());
    mcBtnMateriel->setVisible(false);
    if (remoteNumber() == 3) {
        afficheMateriel();
        return;
    }
    ServiceRequests::Request request;
    request.endpoint = "Membre.php";
    if (remoteNumber() == 1) {
        request.command = "fgetSrcCompatible";
        request.keys = {{"KCategorie", app_.session.KCategorie2()}};
        request.localFile = "fSrcCptbl_" + app_.session.KSalle() + ".xml";
    } else {
        request.command = "fgetDestCompatible";
        request.keys = {{"KCategorie", app_.session.KCategorie1()}};
        request.localFile = "fDestCptbl_" + app_.session.KSalle() + ".xml";
    }
    app_.requests.send(request, srcDest_.latest([this](const ServiceAnswer& answer) { lectureSrcDest(answer); }));
}

void mcTelco::lectureSrcDest(const ServiceAnswer& answer) {
    // A `Msg` answer leaves the remote with its background only.
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
    srcDestDocument_ = answer.document;
    lvSrcDest = remoteNumber() == 1
                    ? answer.root().find_child_by_attribute("SrcCptbl", "KCtgr", app_.session.KCategorie2().c_str())
                    : answer.root().find_child_by_attribute("DestCptbl", "KCtgr", app_.session.KCategorie1().c_str());
    afficheMateriel();
}

// "AfficheMateriel".

void mcTelco::afficheMateriel() {
    state_ = "AfficheMateriel";
    app_.platform.host().setGestureInput(true);
    createNavigator();
    mcBtnMateriel->setVisible(true);
    if (childCount(lvMonMateriel->document_element(), "Mtrl") > 1)
        mcBtnMateriel->on(EventType::Release, [this](Event&) { afficheAutresMateriels(); });
    afficheCurMateriel();
    afficherMenu();
}

void mcTelco::afficheCurMateriel() {
    pugi::xml_node mtrl = currentEquipment();
    KMateriel = mtrl.child_value("KMtrl");
    mcBtnMateriel->setText("KMateriel", KMateriel);
    mcBtnMateriel->setTextes(labelsOf(mtrl));
    chargeActions(false);
}

// Swipes: pages left and right; up or down, the compatible list when it offers a choice.

void mcTelco::onSwipe(const Event& gesture) {
    stopAction();
    if (turnPage(gesture)) return;
    if (gesture.offsetY != 0 && srcDestCount() > 1) afficheSourceDest();
}

// The lists over the page.

bool mcTelco::listOpen() const {
    for (const ElementRef& list : {mcSourceDest, mcMateriels})
        if (list && list->visible()) return true;
    return false;
}

void mcTelco::closeLists() {
    for (const ElementRef& list : {mcSourceDest, mcMateriels})
        if (list) list->setVisible(false);
}

void mcTelco::hidePage() {
    stopAction();
    app_.emetteur.pageLaidOut();
    if (NavigateurPage) NavigateurPage->setVisible(false);
    if (Element* layer = mcActionsRef.get()) layer->setVisible(false);
}

// Shows a list over the page: the one made before again, or a new one to fill (returned).
// One list at a time; a remote whose page could not be drawn still offers its lists. In edit
// mode the lists stay closed: they would hide the placement editor and its open dialog.
Element* mcTelco::openList(ElementRef& field, const char* name) {
    if (listOpen() || bConfiguration) return nullptr;
    hidePage();
    if (Element* list = field.get()) {
        list->setVisible(true);
        return nullptr;
    }
    auto* list = add<Element>(name);
    list->setPosition(ListX, ListY);
    field = ElementRef(list);
    return list;
}

// A list says what it offers, just above its first row, in the room under the current-equipment
// button.
void mcTelco::titleList(Element& list, const std::string& title) {
    addTextField(list, {.name = "TxtTitre",
                        .text = title,
                        .format = {.size = ListTitleSize, .color = ListTitleColour},
                        .y = -ListTitleHeight - 2,
                        .width = mcTelecommandes::SlotWidth - 2 * ListX,
                        .height = ListTitleHeight,
                        .passive = true});
}

void mcTelco::afficheSourceDest() {
    Element* list = openList(mcSourceDest, "mcSourceDest");
    if (!list) return;
    titleList(*list, app_.texts.getMsg(remoteNumber() == 1 ? "fTxtSources" : "fTxtDestinations"));
    RowLayout layout(mcTelecommandes::SlotWidth);
    for (pugi::xml_node entry : lvSrcDest.children(entryName())) {
        std::string key = entry.child_value("KElement");
        // The source or destination in use is drawn selected.
        auto* b = addButton(app_, *list,
                            {.name = "mcSourceDest" + key,
                             .skin = "mcBtnLstSrcDest",
                             .captions = {entry.child_value("LElement")},
                             .selected = key == KCategorie});
        b->setOnTap([this, b] { srcDestSelect(*b); });
        b->setText("KCategorie", key);
        layout.place(*b);
    }
}

void mcTelco::srcDestSelect(mcBoutonInterface& entry) {
    mcAccueil* home = homeScreen();
    if (!home) return;
    if (remoteNumber() == 1) home->KCategorie1Sel = entry.text("KCategorie");
    else home->KCategorie2Sel = entry.text("KCategorie");
    // The theme answer sends the root to "PrepareTelco", which replaces this view.
    home->chargeMaThematique();
}

void mcTelco::afficheAutresMateriels() {
    Element* list = openList(mcMateriels, "mcMateriels");
    if (!list) return;
    titleList(*list, currentEquipment().child_value("LCtgr"));
    RowLayout layout(mcTelecommandes::SlotWidth);
    int index = 0;
    for (pugi::xml_node mtrl : lvMonMateriel->document_element().children("Mtrl")) {
        // The equipment shown is drawn selected.
        auto* b = addButton(app_, *list,
                            {.name = "mcAutreMateriel" + std::to_string(index),
                             .skin = "mcBtnLstMateriel",
                             .captions = {mtrl.child_value("LMrqu"), mtrl.child_value("LMtrl")},
                             .selected = index == iCurMateriel});
        b->setOnTap([this, b] { MaterielSelect(*b); });
        b->setText("iElement", std::to_string(index));
        layout.place(*b);
        ++index;
    }
}

void mcTelco::MaterielSelect(mcBoutonInterface& entry) {
    setCurPage(0);
    iCurMateriel = std::stoi(entry.text("iElement"));
    if (Element* list = mcMateriels.get()) list->setVisible(false);
    afficheCurMateriel();
}

// Edit mode: the view makes room for the editing panels.

void mcTelco::configurer() {
    view_.configurer(name(), !bConfiguration);
    toggleEditMode();
}

} // namespace pupitre
