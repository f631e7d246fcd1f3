/*
 * Fills the view with one remote per slot and switches it between its resting layout and the
 * layout for editing one remote. The constructor reads the session's categories, slotsFor turns
 * them into named slots, and afficheMateriels adds a remote for each and keeps a pointer to it.
 * Those pointers then drive configurer, which skips a null one and takes a null clipKCategorie2 to
 * mean that remote 3 rests in slot 2.
 */
#include "remote/mcTelecommandes.h"

#include "platform/display/TextField.h"
#include "remote/mcTelco.h"
#include "shell/ScreenContext.h"
#include "shell/TextFieldOptions.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {
// The margin counts on both sides of the text: with the right slot at x = 854, the help is 854 - 2
// * 40 = 774 wide.
constexpr double HelpMargin = 40, HelpTop = 60, HelpHeight = 420;
constexpr std::uint32_t HelpColour = 0xB8C0CC;
} // namespace

// Only neighbouring categories are compared. A, B, C gives three remotes and A, B, B gives two,
// but A, B, A gives three, the last showing A again.
std::vector<mcTelecommandes::Slot> mcTelecommandes::slotsFor(const std::string& KCategorie1,
                                                             const std::string& KCategorie2,
                                                             const std::string& KCategorie3) {
    std::vector<Slot> slots{{"clipKCategorie1", KCategorie1, sd::iPosXmcKCategorie1}};
    if (KCategorie2 != KCategorie1) {
        slots.push_back({"clipKCategorie2", KCategorie2, sd::iPosXmcKCategorie2});
        if (KCategorie3 != KCategorie2) slots.push_back({"clipKCategorie3", KCategorie3, sd::iPosXmcKCategorie3});
    } else {
        // Remote 3 keeps its own name here although it takes the second position, so A, A, C
        // yields clipKCategorie1 and clipKCategorie3, without clipKCategorie2.
        slots.push_back({"clipKCategorie3", KCategorie3, sd::iPosXmcKCategorie2});
    }
    return slots;
}

// Must agree with the positions slotsFor hands out, or a remote would come back from edit mode to
// another place than it started from. Any name other than the first two is treated as remote 3.
double mcTelecommandes::restingX(const std::string& name, bool withRemote2) {
    if (name == "clipKCategorie1") return sd::iPosXmcKCategorie1;
    if (name == "clipKCategorie2") return sd::iPosXmcKCategorie2;
    return withRemote2 ? sd::iPosXmcKCategorie3 : sd::iPosXmcKCategorie2;
}

mcTelecommandes::mcTelecommandes(ScreenContext& app) : FrontScreen("clipTelecommandes"), app_(app) { afficheMateriels(); }

void mcTelecommandes::afficher(bool) { setVisible(true); }
void mcTelecommandes::masquer() { setVisible(false); }

void mcTelecommandes::afficheMateriels() {
    for (const Slot& slot : slotsFor(app_.session.KCategorie1(), app_.session.KCategorie2(), app_.session.KCategorie3())) {
        auto* remote = add<mcTelco>(app_, *this, slot.name, slot.category);
        remote->setPosition(slot.x, 0);
        // The slot name decides which pointer is set; a remote the activity does not have leaves
        // its pointer null.
        if (slot.name == "clipKCategorie1") clipKCategorie1 = remote;
        else if (slot.name == "clipKCategorie2") clipKCategorie2 = remote;
        else clipKCategorie3 = remote;
    }
}

void mcTelecommandes::configurer(const std::string& name, bool on) {
    showEditingHelp(on);
    for (mcTelco* remote : {clipKCategorie1, clipKCategorie2, clipKCategorie3}) {
        if (!remote) continue;
        if (on) {
            // The edited remote makes room on its left for the editing panels.
            bool edited = remote->name() == name;
            // If no remote bears the given name, all of them end up hidden and only the help
            // remains.
            remote->setVisible(edited);
            if (edited) remote->setX(sd::iPosXmcKCategorie3);
        } else {
            // Every remote is put back and shown, whichever was edited, so the name is not used
            // when edit mode ends.
            remote->setX(restingX(remote->name(), clipKCategorie2 != nullptr));
            remote->setVisible(true);
        }
    }
}

// The room the edited remote leaves on its left, under the editing panels when they open, tells
// how editing works rather than staying dark.
void mcTelecommandes::showEditingHelp(bool on) {
    // The old text goes first in both directions, so turning edit mode on twice running does not
    // stack two help texts.
    if (Element* old = TxtAideEdition.get()) old->removeFromParent();
    TxtAideEdition = ElementRef();
    if (!on) return;
    // Under everything else of the view: the editing panels open over it.
    TxtAideEdition = ElementRef(addChildAt(makeTextField({.name = "TxtAideEdition",
                                                          .text = app_.texts.getMsg("fTxtAideEdition"),
                                                          .format = {.size = 20, .color = HelpColour, .align = Align::Left},
                                                          .x = HelpMargin,
                                                          .y = HelpTop,
                                                          .width = sd::iPosXmcKCategorie3 - 2 * HelpMargin,
                                                          .height = HelpHeight,
                                                          .multiline = true,
                                                          .passive = true}),
                                           0));
}

} // namespace pupitre
