#include "messaging/mcMessagerie.h"

#include "messaging/mcListeEnteteMessage.h"
#include "platform/display/RectElement.h"
#include "shell/ScreenContext.h"
#include "shell/SkinnedButton.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

#include <cmath>

namespace pupitre {

using namespace display;

namespace {

// The list and the reader start below the accent rule under the title, which stays whole.
constexpr double ListX = 16, ListY = 52;
constexpr double ButtonInset = 16, ButtonRise = 6;
// Room kept under the list for the two buttons.
constexpr double ButtonBand = 50;
// Used when the skin has no entry for a part.
constexpr double DefaultWidth = 900, DefaultHeight = 560, DefaultButtonWidth = 140, DefaultButtonHeight = 34;

double orDefault(double value, double fallback) { return value > 0 ? value : fallback; }

} // namespace

mcMessagerie::mcMessagerie(ScreenContext& app) : Element("mcMessagerie"), app_(app) {
    using sd = specificDevice;
    FondNoir = add<RectElement>("FondNoir", Rect{0, 0, sd::iWidthDevice, sd::iHeightDevice}, Color{0x000000, 0.7});

    clipFondNoirMessagerie = add<RectElement>("clipFondNoirMessagerie", Rect{}, Color{0x0A0F16, 1}, std::nullopt, 1, 10);
    FondMessagerie = addSkinned(app, *this,
                                {.name = "FondMessagerie",
                                 .skin = "mcFondMessagerie",
                                 .captions = {app.texts.getMsg("fTxtMessagerie")}});
    const double width = orDefault(FondMessagerie->getWidth(), DefaultWidth);
    const double height = orDefault(FondMessagerie->getHeight(), DefaultHeight);
    const double x = std::floor((sd::iWidthDevice - width) / 2), y = std::floor((sd::iHeightDevice - height) / 2);
    FondMessagerie->setPosition(x, y);
    clipFondNoirMessagerie->setRect({x, y, width, height});

    BtnSupprimer = addButton(app, *this,
                             {.name = "BtnSupprimer",
                              .skin = "mcBtnSupprMsg",
                              .captions = {app.texts.getMsg("fTxtSupprimer")},
                              .tap = [this] { supprimerMessage(); }});
    BtnFermer = addButton(app, *this,
                          {.name = "BtnFermer",
                           .skin = "mcBtnFermerMsg",
                           .captions = {app.texts.getMsg("fTxtFermer")},
                           .tap = [this] { fermerMessagerie(); }});
    const double buttonHeight = orDefault(BtnSupprimer->getHeight(), DefaultButtonHeight);
    const double buttonY = y + height - ButtonRise - buttonHeight;
    BtnSupprimer->setPosition(x + ButtonInset, buttonY);
    BtnFermer->setPosition(x + width - ButtonInset - orDefault(BtnFermer->getWidth(), DefaultButtonWidth), buttonY);
    BtnSupprimer->setVisible(false);

    auto list = std::make_unique<mcListeEnteteMessage>(app, width - 2 * ListX, height - ListY - ButtonBand);
    ListeEnteteMessage = list.get();
    addChildAt(std::move(list), *childIndex(BtnSupprimer));
    ListeEnteteMessage->setPosition(x + ListX, y + ListY);
    ListeEnteteMessage->onSelection = [this] { activationObjet(); };
    // A release anywhere in the centre (the backdrop, the panel, a button left with the finger)
    // gives both buttons back their full opacity; it comes after the buttons' own handling.
    on(EventType::Release, [this](Event&) { BoutonUpOutSide(); });
}

void mcMessagerie::activationObjet() { BtnSupprimer->setVisible(ListeEnteteMessage->curMessage() != nullptr); }

// Asked once before the message goes; the centre may have closed meanwhile.
void mcMessagerie::supprimerMessage() {
    BtnSupprimer->setAlpha(1);
    app_.messages->ask(app_.texts.getMsg("MsgConfirmSupprMessage"), app_.texts.getMsg("fTxtSupprimer"),
                                            app_.texts.getMsg("fTxtAnnuler"), alive_.wrap([this](bool confirmed) {
                                                if (confirmed) ListeEnteteMessage->supprCurMessage();
                                            }));
}

// The centre goes; whoever opened it watches for that.
void mcMessagerie::fermerMessagerie() { app_.navigation.close(*this); }

void mcMessagerie::BoutonUpOutSide() {
    BtnSupprimer->setAlpha(1);
    BtnFermer->setAlpha(1);
}

} // namespace pupitre
