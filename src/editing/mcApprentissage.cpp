/*
 * Builds and runs a dialog that edits the infrared code of one remote command: the code can be
 * typed, learned from a connected unit, pasted, or copied from a database browser, then tested and
 * stored. The controls are laid out only once the background skin has loaded or failed, since its
 * size and padding place them. Whatever the source, a code ends up in the command field, and
 * gestionActivation then derives which buttons show from that field, the driver, the clipboard and
 * the learning state. Testing sends a temporary record, while storing goes through the service and
 * hands the accepted code back through a callback. Closing compares the field with the last stored
 * or sent code before letting it go.
 */
#include "editing/mcApprentissage.h"

#include "editing/EditRequests.h"
#include "editing/LearnedCode.h"
#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "platform/display/MultilineText.h"
#include "platform/display/ProgressBar.h"
#include "platform/display/RectElement.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/Globals.h"
#include "shell/SkinnedButton.h"
#include "shell/TextFieldOptions.h"
#include "shell/TypedView.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {

constexpr Color Backdrop{0x000000, 0.6};
constexpr double ButtonGap = 8;
// Used twice in layout, for the field itself and for the offset of the progress bar below it, so
// both follow a change here.
constexpr double FieldHeight = 150;
constexpr int LearningTickMs = 1000;
// Applies when the skin gives no background for mcLbl2.
constexpr std::uint32_t DefaultFieldBackground = 0x10141A;

} // namespace

// The command is copied into a document of the editor's own, so later changes to the caller's node
// do not show here, and a stored code reaches the page only through the memoriseApprentissage
// callback. Nothing is drawn until afficher runs.
mcApprentissage::mcApprentissage(ScreenContext& app, LearningEditorOwner& parent, pugi::xml_node Commande,
                                 std::string KMateriel, long iElement, CodeStore memoriseApprentissage)
    : Element("mcApprentissage"), app_(app), Parent(parent), KMateriel_(std::move(KMateriel)), iElement_(iElement),
      storeCode_(std::move(memoriseApprentissage)) {
    commandDocument_.append_copy(Commande);
}

mcApprentissage::~mcApprentissage() {
    // A learning still under way ends with the editor: the learner is turned off and no learned
    // code reaches a closed editor.
    if (learning_) endLearning();
}

// The driver code decides whether learning and the database are offered, and how pasted text is
// converted.
std::string mcApprentissage::PltPr() const { return CommandRecord::field(Commande(), "PltPr"); }

void mcApprentissage::afficher() {
    // The screen's origin is converted to local coordinates so that the backdrop covers the whole
    // device wherever the dialog stands.
    Point origin = globalToLocal({0, 0});
    mcFond_ = add<RectElement>("mcFond", Rect{origin.x, origin.y, double(sd::iWidthDevice), double(sd::iHeightDevice)},
                               Backdrop);
    // Passing this as notify brings the load result to finChargement or echecChargement, and both
    // lead to layout.
    mcClipSkinFond = addSkinned(app_, *this,
                                {.name = "mcClipSkinFond",
                                 .skin = "mcFondDialog",
                                 .captions = {app_.texts.getMsg("fTxtApprentissage")},
                                 .notify = this});
}

// The laidOut_ test keeps a second notification from creating every control twice.
void mcApprentissage::finChargement(mcBoutonInterface& element) {
    if (&element == mcClipSkinFond && !laidOut_) layout();
}

// Without its picture the dialog still offers its controls.
void mcApprentissage::echecChargement(mcBoutonInterface& element) { finChargement(element); }

// Starts from the global text style and replaces only what the skin entry defines. A missing skin
// document, platform or entry leaves the defaults, because pugixml lookups on an empty node give
// another empty node.
TextFormat mcApprentissage::labelFormat(const char* entry) const {
    TextFormat format;
    format.font = Globals::PoliceStd;
    format.size = Globals::TaillePoliceStd;
    format.color = Globals::Blanc;
    if (!app_.terminal.skinXML()) return format;
    pugi::xml_node skin = app_.terminal.skinXML()->document_element()
                              .find_child_by_attribute("PlateForme", "ref", sd::strPlateForme)
                              .find_child_by_attribute("Skin", "ref", entry)
                              .child("texte1");
    if (!skin) return format;
    // A font named "none" counts as undefined, and so does a size that is absent or not positive.
    if (std::string font = skin.attribute("font").value(); !font.empty() && font != "none") format.font = font;
    if (double size = skin.attribute("size").as_double(); size > 0) format.size = size;
    if (!skin.attribute("color").empty()) format.color = mcBoutonInterface::parseColour(skin.attribute("color").value());
    return format;
}

namespace {

// The longest start of the text that, followed by "…", is at most `room` wide; the text itself
// when it fits. Cut between characters, never inside one.
std::string elide(const std::string& text, double room, const std::function<double(const std::string&)>& width) {
    if (width(text) <= room) return text;
    std::size_t end = text.size();
    while (end > 0) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of a character.
        // "Télé" has 6 bytes: end goes 6, 5, 4 and stops on the lead byte of the last é, giving
        // "Tél…"; if that is too wide, end becomes 3 and the next try is "Té…".
        do --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
        std::string cut = text.substr(0, end) + "\u2026";
        if (width(cut) <= room) return cut;
    }
    return "\u2026";
}

} // namespace

// Draws a label and, when the value is not empty, the value beside it; the field returned is the
// label's. Despite its name, width is the x coordinate of the right limit in the parent, and zero
// or less means the value is never shortened.
TextField* mcApprentissage::chargeZoneTexte(Element& parent, const std::string& label, const std::string& value,
                                            double x, double y, double width) {
    TextFormat labelStyle = labelFormat("mcLbl1"), valueStyle = labelFormat("mcLbl2");
    const Fonts& fonts = app_.platform.fonts();
    double labelWidth = fonts.measure(label, labelStyle.font, labelStyle.size, 0, 0).width + 8;
    // The editor's own lines share one column; the browser's narrow captions keep their room.
    if (&parent == this) labelWidth = std::max(labelWidth, valueColumn_);
    double lineHeight = labelStyle.size * 1.3 + 4;
    auto* field = addTextField(parent, {.name = "TxtLibelle",
                                        .text = label,
                                        .format = labelStyle,
                                        .x = x,
                                        .y = y,
                                        .width = labelWidth,
                                        .height = lineHeight});
    if (!value.empty()) {
        const double valueX = x + labelWidth + 4;
        std::string shown = value;
        // With x = 20, a label width of 100 and a limit of 400, the value starts at 124 and has
        // 400 - 124 - 8 = 268 left. The 8 is the margin added again to the field's width below.
        if (width > 0) shown = elide(value, width - valueX - 8, [&](const std::string& t) {
            return fonts.measure(t, valueStyle.font, valueStyle.size, 0, 0).width;
        });
        const double valueWidth = fonts.measure(shown, valueStyle.font, valueStyle.size, 0, 0).width + 8;
        addTextField(parent, {.name = "TxtValeur",
                              .text = shown,
                              .format = valueStyle,
                              .x = valueX,
                              .y = y,
                              .width = valueWidth,
                              .height = lineHeight});
    }
    return field;
}

// Runs once, from finChargement, and creates the controls from top to bottom, each y following
// from the line before. The label column must be measured before the first chargeZoneTexte call,
// and gestionActivation comes last because it touches every button.
void mcApprentissage::layout() {
    laidOut_ = true;
    pugi::xml_node record = Commande();
    double left = mcClipSkinFond->getPadG(), top = mcClipSkinFond->getPadH();
    double inner = mcClipSkinFond->getWidth() - mcClipSkinFond->getPadG() - mcClipSkinFond->getPadD();
    TextFormat nameStyle = labelFormat("mcLbl2");
    double line = nameStyle.size * 1.3 + 4;
    nameStyle.bold = true;
    addTextField(*this, {.name = "TxtLctn",
                         .text = CommandRecord::field(record, "Lctn"),
                         .format = nameStyle,
                         .x = left,
                         .y = top,
                         .width = inner,
                         .height = line});
    double y = top + line + 2;
    const std::pair<const char*, std::string> lines[] = {
        {"Catégorie :", CommandRecord::field(record, "LCtgr")},
        {"Marque :", CommandRecord::field(record, "LMrqu")},
        {"Matériel :", CommandRecord::field(record, "LMtrl")},
        {"Piloter par :", Emetteur::getLibellePilotePar(PltPr())},
        {"Commande :", ""},
    };
    // One column for the values, wide enough for every label.
    TextFormat labelStyle = labelFormat("mcLbl1");
    // The 8 added here matches the one in chargeZoneTexte. If the widest label measures 92, the
    // column is 100 and every value starts at left + 104.
    valueColumn_ = 0;
    auto widen = [&](const std::string& label) {
        valueColumn_ =
            std::max(valueColumn_, app_.platform.fonts().measure(label, labelStyle.font, labelStyle.size, 0, 0).width + 8);
    };
    for (const auto& entry : lines) widen(entry.first);
    for (const auto& [label, value] : lines) {
        chargeZoneTexte(*this, label, value, left, y, left + inner);
        y += line;
    }

    TextFormat fieldStyle = labelFormat("mcLbl2");
    TxtCommande = add<MultilineText>("TxtCommande");
    TxtCommande->setFormat(fieldStyle);
    TxtCommande->setSize(inner - 12, FieldHeight);
    TxtCommande->setMargins(2, 8);
    std::uint32_t background = DefaultFieldBackground;
    pugi::xml_node lbl2 = app_.terminal.skinXML() ? app_.terminal.skinXML()->document_element()
                                                     .find_child_by_attribute("PlateForme", "ref", sd::strPlateForme)
                                                     .find_child_by_attribute("Skin", "ref", "mcLbl2")
                                                     .child("texte1")
                                               : pugi::xml_node();
    // An empty skin node has an empty attribute, so the default background stays without a
    // separate test.
    if (!lbl2.attribute("background").empty()) background = mcBoutonInterface::parseColour(lbl2.attribute("background").value());
    TxtCommande->setBackground(Color{background, 1});
    TxtCommande->setPosition(left + 6, y + 4);
    TxtCommande->setTextContent(LearnedCode::cleaned(CommandRecord::field(record, "Cd_IR")));
    // Read back from the field rather than from the record, so close compares two texts that went
    // through the same field.
    storedCode_ = TxtCommande->textContent();
    // Attached after the first fill, so putting the record's code in place does not run
    // fieldChanged.
    TxtCommande->on(EventType::Change, alive_.wrap([this](Event&) { fieldChanged(); }));

    pbApprentissage = add<ProgressBar>("pbApprentissage");
    pbApprentissage->setSize(inner - 12, 10);
    pbApprentissage->setPosition(left + 6, y + 4 + FieldHeight + 6);
    pbApprentissage->setMinimum(0);
    pbApprentissage->setMaximum(100);
    pbApprentissage->setVisible(false);

    BtnApprendre = addButton(app_, *this,
                             {.name = "BtnApprendre",
                              .skin = "mcBtnConfigurer",
                              .captions = {app_.texts.getMsg("fTxtApprentissage")},
                              .tap = [this] { learn(); }});
    BtnGCIRDB = addButton(app_, *this,
                          {.name = "BtnGCIRDB",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtGCIRDB")},
                           .tap = [this] { openIRDatabase(); }});
    BtnColler = addButton(app_, *this,
                          {.name = "BtnColler",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtColler")},
                           .tap = [this] { paste(); }});
    BtnFermer = addButton(app_, *this,
                          {.name = "BtnFermer",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtFermerCfg")},
                           .tap = [this] { close(); }});
    BtnTester = addButton(app_, *this,
                          {.name = "BtnTester",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtTester")},
                           .tap = [this] { testCode(); }});
    BtnMemoriser = addButton(app_, *this,
                             {.name = "BtnMemoriser",
                              .skin = "mcBtnConfigurer",
                              .captions = {app_.texts.getMsg("fTxtMemoriser")},
                              .tap = [this] { store(); }});
    // Two rows are placed from the bottom up. With a skin 400 high and buttons 40 high, the lower
    // row is at 400 - 18 - 40 = 342 and the upper one at 342 - 40 - 8 = 294. Positions are set
    // once, so a button hidden later leaves its place empty.
    double h = BtnFermer->getHeight(), bottom = mcClipSkinFond->getHeight() - 18 - h;
    double x = 16;
    for (SkinnedButton* b : {BtnApprendre, BtnGCIRDB, BtnColler}) {
        b->setPosition(x, bottom - h - ButtonGap);
        x += b->getWidth() + ButtonGap;
    }
    x = 16;
    for (SkinnedButton* b : {BtnFermer, BtnTester, BtnMemoriser}) {
        b->setPosition(x, bottom);
        x += b->getWidth() + ButtonGap;
    }
    gestionActivation();
}

// The command field.

std::string mcApprentissage::commandText() const { return TxtCommande ? TxtCommande->textContent() : ""; }

// The common way in for learned and pasted codes. It replaces the whole field, does nothing before
// layout has created it, and leaves storedCode_ alone, so close still sees the new code as
// unsaved.
void mcApprentissage::ecrireZoneSaisie(const std::string& text) {
    if (!TxtCommande) return;
    TxtCommande->setTextContent(LearnedCode::cleaned(text));
    TxtCommande->setFormat(labelFormat("mcLbl2"));
    gestionActivation();
}

void mcApprentissage::fieldChanged() {
    std::string typed = TxtCommande->textContent();
    std::string cleaned = LearnedCode::cleaned(typed);
    // The field is rewritten only when cleaning changed something, so text that is already in its
    // cleaned form is left as typed.
    if (cleaned != typed) TxtCommande->setTextContent(cleaned);
    gestionActivation();
}

// Recomputes every button's visibility from the current state, so it must be called after any
// change to the field, learning_ or browser_. Before layout the buttons do not exist, hence the
// early return.
void mcApprentissage::gestionActivation() {
    if (!laidOut_) return;
    bool gcir = PltPr() == DriverCodes::PiloteParGCIR;
    bool filled = !commandText().empty();
    // The browser exists only where the panel has one.
    bool browser = app_.hasScreen(ScreenKey::IrDatabaseBrowser);
    BtnFermer->setVisible(true);
    BtnApprendre->setVisible(gcir);
    BtnGCIRDB->setVisible(gcir && browser && !learning_);
    // An empty field offers neither test nor store, and during learning both are hidden because
    // the arriving code would replace the text.
    BtnTester->setVisible(filled && !learning_);
    BtnMemoriser->setVisible(filled && !learning_);
    BtnColler->setVisible(!app_.platform.host().clipboardText().empty());
    pbApprentissage->setVisible(learning_);
    // An open browser is kept in front of the editor's other children.
    if (Element* b = browser_.get()) bringToFront(b);
}

// Learning.

void mcApprentissage::learn() {
    // The button is only dimmed, not disabled, so this test is what stops a second learning from
    // starting over the first.
    if (learning_) return;
    learning_ = true;
    // Apprendre stays dimmed while it learns.
    BtnApprendre->setAlpha(0.5);
    app_.emetteur.demarreApprentissageGC(CommandRecord::field(Commande(), "KMdlIR"),
                                         alive_.wrap([this](const telnetEvent& event) { codeRecu(event); }));
    // The bar counts down from full to empty, and tick uses its value as the remaining time.
    pbApprentissage->setValue(100);
    learningTimer_ = app_.platform.loop().repeating(LearningTickMs, alive_.wrap([this] { tick(); }));
    gestionActivation();
}

// Runs once a second while learning. Each call takes one share of 100 / LearningTicks off the bar,
// and the first call that finds it at zero or below gives up, leaving the field as it was.
void mcApprentissage::tick() {
    if (pbApprentissage->value() > 0) {
        pbApprentissage->setValue(pbApprentissage->value() - 100.0 / LearningTicks);
        return;
    }
    endLearning();
    gestionActivation();
}

// Shared by the timeout, a received code and the destructor. It resets the state and the learner
// but does not refresh the buttons, so a caller whose editor stays open must call
// gestionActivation afterwards.
void mcApprentissage::endLearning() {
    learningTimer_.stop();
    learning_ = false;
    Emetteur& engine = app_.emetteur;
    // The unit's kind is read before the connection is let go (the current device record).
    engine.arreteApprentissage();
    engine.dropLearningListener();
    if (pbApprentissage) pbApprentissage->setValue(0);
    if (BtnApprendre) BtnApprendre->setAlpha(1);
}

void mcApprentissage::codeRecu(const telnetEvent& event) {
    // A code that arrives after the learning has ended is dropped, so it cannot overwrite what the
    // user has typed since.
    if (!learning_) return;
    // Must be read before endLearning, which lets go of the connection this answer depends on.
    bool gc100 = app_.emetteur.estGcSsType_GC100();
    endLearning();
    // A reply that yields no code leaves the field unchanged; learning is over all the same and
    // has to be started again.
    if (auto code = LearnedCode::uncompressGC_IRCommand(event.telnetCommand, gc100)) ecrireZoneSaisie(*code);
    gestionActivation();
}

// Testing, storing, pasting.

void mcApprentissage::testerApprentissage(const std::string& code) {
    // The record with the field's code, sent through the action's own driver; the record
    // itself keeps its code.
    pugi::xml_document test;
    pugi::xml_node record = test.append_copy(Commande());
    pugi::xml_node field = record.child("Cd_IR");
    // A command that never had a code has no such element, so one is added to the copy.
    if (!field) field = record.append_child("Cd_IR");
    // Every Cd_IR of the record carries the code: the first occurrence is the one sent.
    field.text().set(code.c_str());
    app_.emetteur.AV_Commande(Sequence(record));
}

// Takes the text now in the field, so a code can be tried before it is stored.
void mcApprentissage::testCode() { testerApprentissage(commandText()); }

void mcApprentissage::store() {
    std::string code = commandText();
    auto request = EditRequests::storeCode(Commande(), KMateriel_, iElement_, code);
    // Nothing is sent when no request can be built, and only one store is under way at a time.
    if (!request || storing_) return;
    storing_ = true;
    // Kept apart from the field, which may be edited before the answer comes; close uses it to
    // tell the code already sent from a newer one.
    sentCode_ = code;
    BtnMemoriser->setAlpha(0.5);
    ScreenContext& app = app_;
    CodeStore storeCode = storeCode_;
    // The answer is handled even when the editor has closed meanwhile: the page still takes the
    // stored code. Only the button belongs to the editor.
    std::weak_ptr<char> editor = alive_.token();
    // this is captured raw and may be dangling when the answer comes, so members are touched only
    // after the token check. What must work without the editor, namely app, storeCode and code, is
    // captured separately.
    app.requests.send(*request, [&app, storeCode, code, editor, this](const ServiceAnswer& answer) {
        bool open = !editor.expired();
        if (open) {
            storing_ = false;
            BtnMemoriser->setAlpha(1);
        }
        // A store that fails or is refused says so and may be tried again.
        if (!usableAnswer(app, answer, AnswerRules::sayAndStay())) return;
        if (storeCode) storeCode(code);
        // The token is tested again instead of reusing open, since the calls in between could have
        // closed the editor.
        if (!editor.expired()) storedCode_ = code;
        std::string done = app.texts.getMsg(StoredMessageKey);
        app.messages->afficherMessage(done.empty() ? StoredText : done, false, std::nullopt, 1000);
    });
}

void mcApprentissage::paste() {
    std::string clipboard = app_.platform.host().clipboardText();
    // The conversion depends on the command's driver, and ecrireZoneSaisie then cleans the result
    // like any other code.
    if (!clipboard.empty()) ecrireZoneSaisie(LearnedCode::pasted(clipboard, PltPr()));
    // Needed even when nothing was pasted: if the clipboard has been emptied since the last
    // refresh, this hides the paste button.
    gestionActivation();
}

// The IR database.

void mcApprentissage::openIRDatabase() {
    // One browser at a time, and none during learning, as both write to the same field.
    if (browser_ || learning_) return;
    std::unique_ptr<Element> screen = app_.makeScreen(ScreenKey::IrDatabaseBrowser);
    TypedView<IRCodeBrowserView> view(screen.get());
    // A screen that does not provide the browser interface is still owned by the local pointer
    // here and is destroyed on return.
    if (!view) return;
    Element* browser = addChild(std::move(screen));
    // The configured position is in screen coordinates, while a child is placed in the editor's
    // own.
    Point at = globalToLocal({double(sd::iPosXConfiguratorTU), double(sd::iPosYConfiguratorTU)});
    browser->setPosition(at.x, at.y);
    browser_ = ElementRef(browser);
    BtnGCIRDB->setAlpha(0.5);
    view->open(*this, alive_.wrap([this](const PopupEvent& event) { browserClosed(event); }));
}

// Whatever the result, a copied code is already in the field; the browser closes itself.
void mcApprentissage::browserClosed(const PopupEvent&) {
    // Clearing the reference is what lets openIRDatabase open the browser again.
    browser_ = ElementRef();
    BtnGCIRDB->setAlpha(1);
    gestionActivation();
}

// A code learned, copied, pasted or typed and not stored would be lost: asked once.
void mcApprentissage::close() {
    // With "A" stored and "B" in the field, the user is asked. If "B" is on its way to the
    // service, the editor closes at once; if the field was changed to "C" meanwhile, the user is
    // asked again. An empty field closes without a question, even when a code is stored.
    std::string code = commandText();
    // A code on its way to the service is not lost: its answer still updates the page.
    if (code.empty() || code == storedCode_ || (storing_ && code == sentCode_)) {
        closeWithoutAsking();
        return;
    }
    app_.messages->ask(app_.texts.getMsg("MsgConfirmAbandonCode"), app_.texts.getMsg("fTxtAbandonner"),
                                            app_.texts.getMsg("fTxtAnnuler"), alive_.wrap([this](bool confirmed) {
                                                if (confirmed) closeWithoutAsking();
                                            }));
}

// Reached directly from close or after the user confirms. Learning is finished first, and no
// member is used after the navigation call.
void mcApprentissage::closeWithoutAsking() {
    finishLearning();
    app_.navigation.close(*this);
}

} // namespace pupitre
