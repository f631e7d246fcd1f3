/*
 * Lets the user change the source or destination in use from a remote view. The owner first hands
 * over the entries, which are copied, then has the backdrop, panel and close button drawn; the
 * entry buttons wait for the panel's load to end, well or badly, because they are placed by its
 * size and padding. A tapped entry writes its key into the home screen's selection, hides the
 * owner and asks the home screen for the matching theme record. The answer is handled without the
 * dialog, which may be gone by then.
 */
#include "remote/mcDialog.h"

#include "platform/display/RectElement.h"
#include "remote/SourceDestOwner.h"
#include "remote/mcAccueil.h"
#include "shell/ScreenContext.h"
#include "shell/RowLayout.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {

constexpr Color Backdrop{0x000000, 0.6};

} // namespace

mcDialog::mcDialog(ScreenContext& app, SourceDestOwner& parent) : Element("mcSrcDestDialog"), app_(app), Parent(parent) {}

void mcDialog::setEntries(pugi::xml_node group, const std::string& kind) {
    // A fresh document each time, so a second call replaces the entries instead of adding to them.
    // The copies also stay valid when the owner replaces the document its group belongs to.
    lvSrcDest = std::make_shared<pugi::xml_document>();
    pugi::xml_node entries = lvSrcDest->append_child("Entrees");
    strSourceDest = kind;
    std::string name = entryName(); // the range keeps a pointer to the name
    for (pugi::xml_node entry : group.children(name.c_str())) entries.append_copy(entry);
}

void mcDialog::afficheFond() {
    mcFond = add<RectElement>("mcFond", Rect{0, 0, double(sd::iWidthDevice), double(sd::iHeightTelco)}, Backdrop);
    std::string title = app_.texts.getMsg(strSourceDest == "Source" ? "fTxtSources" : "fTxtDestinations");
    mcClipSkinFond = addSkinned(app_, *this,
                                {.name = "mcClipSkinFond",
                                 .skin = "mcFondDialog",
                                 .captions = {title},
                                 .notify = this});
    double w = mcClipSkinFond->getWidth(), h = mcClipSkinFond->getHeight();
    // Centred across, but above the middle: dividing by 2.6 with 260 free units leaves 100 above
    // the panel and 160 below.
    mcClipSkinFond->setPosition((sd::iWidthDevice - w) / 2, (sd::iHeightDevice - h) / 2.6);
    BtnFermer = addButton(app_, *this,
                          {.name = "BtnFermer",
                           .skin = "mcBtnConfigurer",
                           .captions = {app_.texts.getMsg("fTxtFermerCfg")},
                           .tap = [this] { fermerConfigurateur(); }});
    BtnFermer->setPosition(mcClipSkinFond->x() + 16, mcClipSkinFond->y() + h - 18 - BtnFermer->getHeight());
}

void mcDialog::finChargement(mcBoutonInterface& element) {
    // The test on mcSourceDest keeps a later load of the same panel from adding a second set of
    // buttons.
    if (&element == mcClipSkinFond && !mcSourceDest) afficheSourceDest();
}

// Without its panel picture the dialog still offers its entries.
void mcDialog::echecChargement(mcBoutonInterface& element) { finChargement(element); }

void mcDialog::afficheSourceDest() {
    auto* home = dynamic_cast<mcAccueil*>(app_.navigation.homeScreen());
    std::string current = !home ? "" : strSourceDest == "Source" ? home->KCategorie1Sel : home->KCategorie2Sel;
    mcSourceDest = add<Element>("mcSourceDest");
    mcSourceDest->setPosition(mcClipSkinFond->x() + mcClipSkinFond->getPadG() + 4,
                              mcClipSkinFond->y() + mcClipSkinFond->getPadH() + 8);
    RowLayout layout(mcClipSkinFond->getWidth());
    for (pugi::xml_node entry : lvSrcDest->document_element().children()) {
        std::string key = entry.child_value("KElement");
        // The selection in use is no choice: with KCategorie1Sel at "12", a source entry whose
        // KElement is "12" gets no button.
        if (key == current) continue;
        auto* b = addButton(app_, *mcSourceDest,
                            {.name = "mcSourceDest" + key,
                             .skin = "mcBtnLstSrcDest",
                             .captions = {entry.child_value("LElement")}});
        b->setOnTap([this, b] {
            if (strSourceDest == "Source") sourceSelect(*b);
            else destSelect(*b);
        });
        // The key travels with the button; sourceSelect and destSelect read it back from there.
        b->setText("KCategorie", key);
        layout.place(*b);
    }
}

void mcDialog::sourceSelect(mcBoutonInterface& entry) {
    if (auto* home = dynamic_cast<mcAccueil*>(app_.navigation.homeScreen())) home->KCategorie1Sel = entry.text("KCategorie");
    quitterConfigurateur();
}

void mcDialog::destSelect(mcBoutonInterface& entry) {
    if (auto* home = dynamic_cast<mcAccueil*>(app_.navigation.homeScreen())) home->KCategorie2Sel = entry.text("KCategorie");
    quitterConfigurateur();
}

void mcDialog::quitterConfigurateur() {
    Parent.masquer();
    auto* home = dynamic_cast<mcAccueil*>(app_.navigation.homeScreen());
    if (!home) return;
    // Should the new activity not load, the user is back on the remote rather than before a
    // blank screen; unless meanwhile the panel went elsewhere (home, another remote).
    SourceDestOwner& owner = Parent;
    // The callback does not capture the dialog. It has to test view first: owner is a plain
    // reference, usable only while the view still exists.
    ElementRef view(parent());
    ScreenContext& app = app_;
    home->chargeMaThematique([&owner, view, &app] {
        if (view && app.navigation.ModuleCourant().get() == view.get() && app.navigation.currentState() == RootState::PrepareTelco)
            owner.backToRemote();
    });
}

void mcDialog::fermerConfigurateur() { app_.navigation.close(*this); }

} // namespace pupitre
