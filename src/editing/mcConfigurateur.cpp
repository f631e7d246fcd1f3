/*
 * Runs a guided choice in which etape counts the answers given: 0 lists categories, 1 the room's
 * equipment, 2 the actions, and 3 previews one action. The loading methods set etape and fill
 * ListeCourante, at once for the equipment and through a service answer for the other two. A row
 * carries the index of its element in that document, which selectionListe uses to get back to the
 * node and move on. gestionActivation then shows the controls for the step. Those controls exist
 * only after the background has reported back, so afficher must come first.
 */
#include "editing/mcConfigurateur.h"

#include "editing/ConfiguratorSteps.h"
#include "editing/EditRequests.h"
#include "platform/display/ListControl.h"
#include "platform/display/PictureElement.h"
#include "platform/display/RadioButton.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/Globals.h"
#include "shell/SkinnedButton.h"
#include "shell/TextFieldOptions.h"

namespace pupitre {

using namespace display;

namespace {

constexpr double ListWidth = 387, ListHeight = 300;
constexpr double FontSize = 15;
// Top of the row of back buttons. Less 2, it is also the greatest height build lets them be drawn
// at: 47.
constexpr double BackLineY = 49;
constexpr double RadioHeight = 26;

TextFormat arial(std::uint32_t colour) {
    TextFormat f;
    f.font = "Arial";
    f.size = FontSize;
    f.color = colour;
    return f;
}

} // namespace

mcConfigurateur::mcConfigurateur(ScreenContext& app, ConfiguratorOwner& parent)
    : Element("mcConfigurateur"), app_(app), Parent(parent) {}

void mcConfigurateur::afficher() {
    mcClipSkinFond = addSkinned(app_, *this,
                                {.name = "mcClipSkinFond",
                                 .skin = "mcFondDialog",
                                 .captions = {app_.texts.getMsg("fTxtConfigurer")},
                                 .notify = this});
    // The dialog follows the finger from its background (not from a control).
    mcClipSkinFond->on(EventType::Press, [this](Event&) {
        if (Stage* s = stage()) s->startDrag(this);
    });
}

// Starts the dialog in two stages: the background's report builds the controls, whose positions
// need its size, and the category button's report asks for the first list. built_ keeps a repeated
// report from building twice, and the step and list tests keep a late one from taking the user
// back to the opening.
void mcConfigurateur::finChargement(mcBoutonInterface& element) {
    if (&element == mcClipSkinFond && !built_) build();
    else if (&element == BtnCategorie && etape == 0 && !ListeCourante) chargeCategorie(true);
}

// A picture that fails counts as loaded, so the dialog still gets its controls and its first list.
void mcConfigurateur::echecChargement(mcBoutonInterface& element) { finChargement(element); }

void mcConfigurateur::build() {
    // Set first, because gestionActivation, called at the end of this method, does nothing while
    // it is false.
    built_ = true;
    double left = mcClipSkinFond->getPadG(), top = mcClipSkinFond->getPadH();
    double width = mcClipSkinFond->getWidth(), height = mcClipSkinFond->getHeight();

    ListeGen = add<ListControl>("ListeGen", ListWidth, ListHeight);
    ListeGen->setPosition(left + 16, top + 54);
    ListeGen->setFormat(arial(0xF0F2F5));
    ListeGen->on(EventType::Change, [this](Event&) { selectionListe(); });

    // The preview takes the list's place; gestionActivation decides from the step whether each of
    // them shows.
    ApercuAction = add<Element>("ApercuAction");
    ApercuAction->setPosition(ListeGen->x(), ListeGen->y());
    TxtLAction = addTextField(
        *ApercuAction, {.name = "TxtLAction", .format = arial(Globals::Blanc), .width = ListWidth, .height = FontSize * 1.3 + 6});
    ApercuAction->setVisible(false);

    radios_ = std::make_shared<RadioGroup>("TypeAction");
    ControlStyle white;
    white.text = Globals::Blanc;
    white.textSize = FontSize;
    RadioBtnStandard = add<RadioButton>("RadioBtnStandard", " " + app_.texts.getMsg("fTxtStandard"), radios_, white);
    RadioBtnAvancee = add<RadioButton>("RadioBtnAvancee", " " + app_.texts.getMsg("fTxtAvancee"), radios_, white);
    // Each radio is half the list's width less 8: 387 / 2 = 193.5, so 185.5 wide, starting 4 and
    // 197.5 from the list's left edge with a gap of 8 between them. The row ends 12 above the
    // list.
    double half = ListWidth / 2, radioY = ListeGen->y() - 12 - RadioHeight;
    for (RadioButton* r : {RadioBtnStandard, RadioBtnAvancee}) {
        r->setSize(half - 8, RadioHeight);
        r->setFormat(arial(Globals::Blanc));
    }
    RadioBtnStandard->setPosition(ListeGen->x() + 4, radioY);
    RadioBtnAvancee->setPosition(ListeGen->x() + half + 4, radioY);
    RadioBtnStandard->setSelected(true);
    // Connected after the standard radio has been selected, so that this first selection cannot
    // ask for actions before an equipment is chosen.
    radios_->onChange = [this](RadioButton&) { selectTypeAction(); };

    const std::string back = "< " + app_.texts.getMsg("fTxtApercu");
    BtnFermer = addButton(app_, *this,
                          {.name = "BtnFermer",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtFermerCfg")},
                           .tap = [this] { fermerConfigurateur(); }});
    // Close and Place are set from their own heights, so their lower edges align 18 above the
    // bottom of the background.
    BtnFermer->setPosition(16, height - 18 - BtnFermer->getHeight());
    BtnPlacer = addButton(app_, *this,
                          {.name = "BtnPlacer",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtPlacer")},
                           .tap = [this] { placerAction(); }});
    BtnPlacer->setPosition(width - 20 - BtnPlacer->getWidth(), height - 18 - BtnPlacer->getHeight());

    // Each back button reloads the list of its own step, so the choices made after that step have
    // to be made again.
    BtnAction = addButton(app_, *this,
                          {.name = "BtnAction",
                           .skin = "mcBtnSalle",
                           .captions = {back},
                           .tap = [this] { selectTypeAction(); }});
    BtnMateriel = addButton(app_, *this,
                            {.name = "BtnMateriel",
                             .skin = "mcBtnSalle",
                             .captions = {""},
                             .tap = [this] { chargeMateriel(); }});
    // The only back button that reports its loading, which starts the first list. Its tap leaves
    // opening false, so no category is chosen for the user then.
    BtnCategorie = addButton(app_, *this,
                             {.name = "BtnCategorie",
                              .skin = "mcBtnSalle",
                              .captions = {""},
                              .tap = [this] { chargeCategorie(); },
                              .notify = this});
    // A back button taller than the room above its line is drawn smaller, so that the two
    // lines of step 3 stay inside the dialog.
    double h = BtnCategorie->getHeight();
    // A button 60 high gets 47 / 60, about 0.78, and is drawn 47 high; one of 47 or less keeps
    // scale 1.
    double scale = h > BackLineY - 2 ? (BackLineY - 2) / h : 1;
    for (SkinnedButton* b : {BtnAction, BtnMateriel, BtnCategorie}) b->setScale(scale, scale);
    baseScale_ = scale;
    backRowY_ = BackLineY;
    placeBackButtons(false);
    gestionActivation();
}

// The back buttons stand in one row under the dialog's title, in the order of the choices,
// the row narrowed when the buttons would run past the dialog's edge: none rises over the title.
void mcConfigurateur::placeBackButtons(bool) {
    const double left = mcClipSkinFond->getPadG() + 3;
    const double room = mcClipSkinFond->getWidth() - mcClipSkinFond->getPadD() - 3 - left;
    std::vector<SkinnedButton*> row;
    for (SkinnedButton* b : {BtnCategorie, BtnMateriel, BtnAction})
        if (b->visible()) row.push_back(b);
    double natural = 0;
    for (SkinnedButton* b : row) natural += b->getWidth() * baseScale_ + 2;
    // Two buttons 200 wide at base scale 1 need 404 with their gaps. In a room of 380 the scale
    // becomes 380 / 404, about 0.94, each is drawn about 188 wide and the second ends near 378.
    const double scale = natural > room && natural > 0 ? baseScale_ * room / natural : baseScale_;
    double x = left;
    for (SkinnedButton* b : row) {
        b->setScale(scale, scale);
        b->setPosition(x, backRowY_);
        x += b->getWidth() * scale + 2;
    }
}

// Steps.

void mcConfigurateur::clearList() {
    // Whatever a former step still waits for is not listed any more.
    listRequest_.next();
    if (ListeGen) ListeGen->removeAll();
}

void mcConfigurateur::chargeCategorie(bool opening) {
    etape = 0;
    clearList();
    razApercu();
    gestionActivation();
    // While this is null selectionListe ignores a selection, and a failed answer leaves it so.
    ListeCourante = nullptr;
    app_.requests.send(EditRequests::categories(), listRequest_.latest(alive_.wrap([this, opening](const ServiceAnswer& answer) {
        listArrived(answer, "Categorie", "LElement");
        // At the opening the remote's own category is chosen at once, as the user would; the
        // category button leads back to every category.
        std::string own = Parent.remoteCategory();
        if (!opening || !ListeGen || own.empty() || !ListeCourante) return;
        // The position among the Categorie elements is also the row number, since fillList adds
        // one row for each in the same order. A category that is not found leaves the whole list
        // to the user.
        std::size_t index = 0;
        for (pugi::xml_node c : ListeCourante->document_element().children("Categorie")) {
            if (own == c.child_value("KElement")) {
                ListeGen->setSelectedIndex(index);
                selectionListe();
                return;
            }
            ++index;
        }
    })));
}

void mcConfigurateur::listArrived(const ServiceAnswer& answer, const char* element, const char* label) {
    // A failed list stays empty; a refused one is said, then the panel signs in again.
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore})) return;
    ListeCourante = answer.document;
    fillList(element, label);
}

// Gives each row the index of its element, "0" for the first, as its data. The label alone could
// not lead back to the node when two elements share it.
void mcConfigurateur::fillList(const char* element, const char* label) {
    if (!ListeGen || !ListeCourante) return;
    std::vector<ListItem> items;
    std::size_t index = 0;
    for (pugi::xml_node e : ListeCourante->document_element().children(element))
        items.push_back({e.child_value(label), std::to_string(index++)});
    ListeGen->setItems(std::move(items));
}

// Needs no request, as the equipment is already in the session. The matching nodes are copied into
// a document of their own, so that row indexes count those nodes alone. With no session data or no
// such room the list is empty.
void mcConfigurateur::chargeMateriel() {
    etape = 1;
    clearList();
    razApercu();
    gestionActivation();
    auto list = std::make_shared<pugi::xml_document>();
    pugi::xml_node mtrls = list->append_child("Mtrls");
    if (app_.session.monMateriel()) {
        pugi::xml_node roomNode = app_.session.monMateriel()->document_element().find_child_by_attribute("Salle", "KSll", app_.session.KSalle().c_str());
        for (pugi::xml_node mtrl : roomNode.children("Mtrl"))
            if (KCategorie == mtrl.child_value("KCtgr")) mtrls.append_copy(mtrl);
    }
    ListeCourante = list;
    fillList("Mtrl", "LMtrl");
}

// The radios, the action button and the choice of an equipment all come through here, so the
// preview and the former rows are gone before new actions are asked for.
void mcConfigurateur::selectTypeAction() {
    razApercu();
    clearList();
    chargeActions(RadioBtnAvancee && RadioBtnAvancee->selected());
}

// KCategorie and KMateriel must be set before this call: the request is built from them and from
// the page shown at that moment.
void mcConfigurateur::chargeActions(bool advanced) {
    etape = 2;
    advancedList_ = advanced;
    gestionActivation();
    ListeCourante = nullptr;
    app_.requests.send(EditRequests::unplacedActions(KCategorie, KMateriel, Parent.currentPage(), advanced),
                       listRequest_.latest(alive_.wrap([this](const ServiceAnswer& answer) {
                           listArrived(answer, "Action", "Lctn");
                       })));
}

void mcConfigurateur::selectionListe() {
    const ListItem* item = ListeGen ? ListeGen->selectedItem() : nullptr;
    if (!item || !ListeCourante) return;
    std::size_t index = std::stoul(item->data);
    const char* element = etape == 0 ? "Categorie" : etape == 1 ? "Mtrl" : "Action";
    // Counts the index down to the element: data "2" passes two elements and stops at the third.
    // If none is reached, chosen stays empty and the step does not change.
    pugi::xml_node chosen;
    for (pugi::xml_node e : ListeCourante->document_element().children(element))
        if (index-- == 0) {
            chosen = e;
            break;
        }
    if (!chosen) return;
    // From here on etape is the step being entered.
    ++etape;
    if (etape == 1) {
        // The label and the key are read before the next step loads, because chosen points into
        // ListeCourante, which chargeMateriel replaces. The equipment branch keeps the same order.
        BtnCategorie->setTexte(1, "< " + std::string(chosen.child_value("LElement")));
        KCategorie = chosen.child_value("KElement");
        chargeMateriel();
    } else if (etape == 2) {
        BtnMateriel->setTexte(1, "< " + std::string(chosen.child_value("LMtrl")));
        KMateriel = chosen.child_value("KMtrl");
        selectTypeAction();
        gestionActivation();
    } else {
        // A handle into ListeCourante, not a copy: it is good only while that document stays in
        // place.
        monAction = chosen;
        afficheApercuAction();
        gestionActivation();
    }
}

// Also called before any preview exists, hence the null tests. Resetting the pointer keeps a
// second call from removing the same element again.
void mcConfigurateur::razApercu() {
    if (TxtLAction) TxtLAction->setTextContent("");
    if (clipApercuAction) clipApercuAction->removeFromParent();
    clipApercuAction = nullptr;
}

void mcConfigurateur::afficheApercuAction() {
    razApercu();
    const ListItem* item = ListeGen->selectedItem();
    TxtLAction->setTextContent(item ? item->label : "");
    // Back to the list of actions, named after the one chosen, like the category and equipment
    // buttons: the preview itself is no button.
    BtnAction->setTexte(1, "< " + (item ? item->label : app_.texts.getMsg("fTxtApercu")));
    clipApercuAction = ApercuAction->add<Element>("clipApercuAction");
    clipApercuAction->setPosition(0, TxtLAction->fieldHeight() + 8);
    // The kind of action is the one the user chose for the list: its answer names actions by
    // key, label and button picture only.
    std::string path = advancedList_ ? app_.terminal.getBtnActionRep() + monAction.child_value("Kctn") + ".png"
                     : app_.terminal.getSkinRep() + monAction.child_value("KBtn") + ".png";
    auto* picture = clipApercuAction->add<PictureElement>("image");
    picture->setSource(path);
    // razApercu may remove the picture before its file arrives; the reference lets the callback
    // notice that.
    ElementRef alive(picture);
    // A picture that does not load leaves the preview without one.
    app_.platform.pictures().load(path, [alive, picture](const PictureResult& result) {
        if (alive && result.ok) picture->setPicture(result.picture);
    });
}

// The owner's selected cell counts as well as the step, so a change of selection shows only after
// another call.
void mcConfigurateur::gestionActivation() {
    if (!built_) return;
    ConfiguratorSteps s = ConfiguratorSteps::forStep(etape, Parent.emptyCellSelected());
    RadioBtnStandard->setVisible(s.radios);
    RadioBtnAvancee->setVisible(s.radios);
    ListeGen->setVisible(s.list);
    ApercuAction->setVisible(s.preview);
    BtnCategorie->setVisible(s.category);
    BtnMateriel->setVisible(s.equipment);
    BtnAction->setVisible(s.action);
    BtnPlacer->setVisible(s.place);
    if (!s.category) BtnCategorie->setTexte(1, "");
    if (!s.equipment) BtnMateriel->setTexte(1, "");
    // Comes last, since the row is made of the buttons that are visible by now.
    placeBackButtons(s.buttonsRaised);
}

void mcConfigurateur::placerAction() {
    // Going back leaves monAction set although its document may have been replaced, so the step is
    // tested too.
    if (!monAction || etape != 3) return;
    Parent.placerAction(monAction, KMateriel);
}

void mcConfigurateur::fermerConfigurateur() { app_.navigation.close(*this); }

} // namespace pupitre
