#include "ircodes/mcGCIRDB.h"

#include "ircodes/GCCode.h"
#include "ircodes/mcEtapesGCIRDB.h"
#include "platform/display/RectElement.h"
#include "shell/SkinEntry.h"
#include "shell/ScreenContext.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {

constexpr Color Backdrop{0x000000, 0.6};
// The frame's size when the skin has no "mcFondDialog" entry.
constexpr double FrameWidth = 640, FrameHeight = 480;
constexpr double ButtonGap = 8;

} // namespace

mcGCIRDB::mcGCIRDB(ScreenContext& app) : Element("mcGCIRDB"), app_(app) {}

void mcGCIRDB::open(IRCodeEditor& editor, PopupListener onClose) {
    parent_ = &editor;
    onClose_ = std::move(onClose);
    // The parts of the front screen that come after the editor (the other remotes, the page's
    // buttons) would be drawn over the browser: the elements that hold it come to the front of
    // their screen. The root's own layers (message box, bars) keep their order.
    for (Element* e = this; e->parent() && e->parent() != &app_.stage && !app_.navigation.isRootLayer(e->parent()); e = e->parent())
        e->parent()->bringToFront(e);
    // The screen's corner, wherever the opener put the browser.
    Point origin = globalToLocal({0, 0});
    add<RectElement>("mcFond", Rect{origin.x, origin.y, double(sd::iWidthDevice), double(sd::iHeightDevice)}, Backdrop);
    mcClipSkinFond = addSkinned(app_, *this,
                                {.name = "mcClipSkinFond",
                                 .skin = "mcFondDialog",
                                 .captions = {app_.texts.getMsg("fTxtGCIRDB")},
                                 .notify = this});
    double w = mcClipSkinFond->getWidth() > 0 ? mcClipSkinFond->getWidth() : FrameWidth;
    double h = mcClipSkinFond->getHeight() > 0 ? mcClipSkinFond->getHeight() : FrameHeight;
    mcClipSkinFond->setPosition(origin.x + (sd::iWidthDevice - w) / 2, origin.y + (sd::iHeightDevice - h) / 2);
}
void mcGCIRDB::finChargement(mcBoutonInterface& element) {
    if (&element == mcClipSkinFond && !EtapesGCIRDB) layout();
}

// Without its frame picture the browser still works.
void mcGCIRDB::echecChargement(mcBoutonInterface& element) { finChargement(element); }

// The back buttons in a row at the top of the frame, the steps under them, Fermer at the bottom
// left, Tester and Copier at the bottom right.
void mcGCIRDB::layout() {
    const mcBoutonInterface& frame = *mcClipSkinFond;
    double w = frame.getWidth() > 0 ? frame.getWidth() : FrameWidth;
    double h = frame.getHeight() > 0 ? frame.getHeight() : FrameHeight;
    double padG = frame.getPadG(), padD = frame.getPadD(), padH = frame.getPadH(), padB = frame.getPadB();
    double left = frame.x() + padG, top = frame.y() + padH, right = frame.x() + w - padD;
    double bottom = frame.y() + h - padB;

    double buttonHeight = SkinEntry::height(app_.terminal.skinXML(), "mcBtnConfigurer");
    double buttonWidth = SkinEntry::width(app_.terminal.skinXML(), "mcBtnConfigurer");
    double buttonY = bottom + std::max(0.0, (padB - buttonHeight) / 2);
    BtnFermer = addButton(app_, *this,
                          {.name = "BtnFermer",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtFermerCfg")},
                           .tap = [this] { closeWith("noCodeIR"); },
                           .x = left,
                           .y = buttonY});
    BtnCopier = addButton(app_, *this,
                          {.name = "BtnCopier",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtCopier")},
                           .tap = [this] { copyCode(); },
                           .x = right - buttonWidth,
                           .y = buttonY});
    BtnTester = addButton(app_, *this,
                          {.name = "BtnTester",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtTester")},
                           .tap = [this] { testCode(); },
                           .x = right - 2 * buttonWidth - ButtonGap,
                           .y = buttonY});

    // The three back buttons in a row, made smaller when the frame is narrower than they are.
    double backScale = 1;
    if (double buttons = 3 * SkinEntry::width(app_.terminal.skinXML(), "mcBtnSalle"); buttons + 2 * ButtonGap > right - left && buttons > 0)
        backScale = std::max(0.5, (right - left - 2 * ButtonGap) / buttons);
    double backWidth = SkinEntry::width(app_.terminal.skinXML(), "mcBtnSalle") * backScale;
    double backHeight = SkinEntry::height(app_.terminal.skinXML(), "mcBtnSalle") * backScale;
    auto back = [&](const char* name, const char* key, int index) {
        SkinnedButton* b = addButton(app_, *this,
                                     {.name = name,
                                      .skin = "mcBtnSalle",
                                      .captions = {"< " + app_.texts.getMsg(key)},
                                      .tap = [this, state = std::string(name + 3)] { EtapesGCIRDB->gotoEtat(state); },
                                      .x = left + index * (backWidth + ButtonGap),
                                      .y = top});
        b->setScale(backScale, backScale);
        return b;
    };
    BtnMarque = back("BtnMarque", "fLblMarque", 0);
    BtnAppareil = back("BtnAppareil", "fLblAppareil", 1);
    BtnModele = back("BtnModele", "fLblModele", 2);

    double stepsTop = top + backHeight + ButtonGap;
    EtapesGCIRDB = add<mcEtapesGCIRDB>(app_, *this, right - left, std::max(0.0, bottom - stepsTop - ButtonGap));
    EtapesGCIRDB->setPosition(left, stepsTop);
    gestionActivation();
    EtapesGCIRDB->start();
}

void mcGCIRDB::gestionActivation() {
    if (!EtapesGCIRDB) return;
    int step = EtapesGCIRDB->etape;
    // The codes step keeps the back buttons of the functions step.
    int backs = step >= IRDB::CODES_STEP ? IRDB::FUNCTIONS_STEP : step;
    BtnMarque->setVisible(backs >= IRDB::DEVICE_TYPES_STEP);
    BtnAppareil->setVisible(backs >= IRDB::MODELS_STEP);
    BtnModele->setVisible(backs >= IRDB::FUNCTIONS_STEP);
    bool code = step == IRDB::CODES_STEP && !EtapesGCIRDB->getSelectedIRCode().empty();
    BtnTester->setVisible(code);
    BtnCopier->setVisible(code);
}

void mcGCIRDB::testCode() {
    if (!EtapesGCIRDB || !parent_) return;
    parent_->testerApprentissage(GCCode::withoutPrefix(EtapesGCIRDB->getSelectedIRCode()));
}

void mcGCIRDB::copyCode() {
    if (!EtapesGCIRDB) return;
    std::string code = EtapesGCIRDB->getSelectedIRCode();
    auto alive = alive_.token();
    if (parent_) parent_->ecrireZoneSaisie(code);
    if (!alive.expired()) closeWith("CodeIRCopied");
}

// The opener is told first, while the browser still shows; then the browser goes.
void mcGCIRDB::closeWith(const char* result) {
    if (closed_) return;
    closed_ = true;
    auto alive = alive_.token();
    PopupListener onClose = onClose_;
    if (onClose) onClose(PopupEvent(PopupEvent::POPUP_CLOSE, result));
    if (!alive.expired()) app_.navigation.close(*this);
}

} // namespace pupitre
