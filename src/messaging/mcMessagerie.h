#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"

namespace pupitre {

struct ScreenContext;
class mcBoutonInterface;
class SkinnedButton;
class mcListeEnteteMessage;
namespace display {
class RectElement;
}

// The message centre: a panel over every screen, on a dark backdrop, with the member's
// messages, the opened one's body, a delete button while a message is selected and a close
// button. Closing removes the centre; the status bar then counts the messages again.
class mcMessagerie : public display::Element {
public:
    explicit mcMessagerie(ScreenContext& app);
    const char* kind() const override { return "messageCentre"; }

    void activationObjet();
    void supprimerMessage();
    // Its Close: the centre closes itself; the status bar watches for that.
    void fermerMessagerie();
    void BoutonUpOutSide();

    display::RectElement* FondNoir = nullptr;
    display::RectElement* clipFondNoirMessagerie = nullptr;
    mcBoutonInterface* FondMessagerie = nullptr;
    mcListeEnteteMessage* ListeEnteteMessage = nullptr;
    SkinnedButton* BtnSupprimer = nullptr;
    SkinnedButton* BtnFermer = nullptr;

private:

    ScreenContext& app_;
    Alive alive_;
};

} // namespace pupitre
