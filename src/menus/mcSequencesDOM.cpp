/*
 * Builds the home-automation bar, shows the buttons of the sequences the current room has, and
 * opens the groups or scenes screen from the titles. A room change sends a request whose answer is
 * kept as a document; sequencesOfType reads that document both to show the buttons and, later, to
 * run a pressed one. Each title release clears the other title's colour, then goes through
 * openScreen, which also updates the AV bar's titles and the banner.
 */
#include "menus/mcSequencesDOM.h"

#include "engine/Emetteur.h"
#include "menus/MenuBarButton.h"
#include "menus/mcSequencesAV.h"
#include "shell/AnswerTriage.h"
#include "shell/MenuModes.h"
#include "shell/ScreenContext.h"
#include "shell/mcBoutonInterface.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"

namespace pupitre {

using namespace display;

mcSequencesDOM::mcSequencesDOM(ScreenContext& app) : Element("clipSequencesDOM"), app_(app) {
    std::string menuDom = app.terminal.MenuDom();
    for (const BarElement& element : MenuBarLayout::dom(menuDom, skinSizes(app))) {
        // Every element acts on release; the callback finds its button by name.
        std::string name = element.name;
        // The button does not exist yet when its callback is made, so the callback carries the
        // name. It holds a copy because the element list is gone once the loop ends.
        mcBoutonInterface* b = addBarButton(app, *this, element, false, [this, name] { released(name); });
        if (name == "mcBtnDomotique") mcBtnDomotique = b;
        else if (name == "mcBtnDom") mcBtnDom = b;
        else if (name == "mcBtnFutronix") mcBtnFutronix = b;
        // Button numbers start at 1 and the array at 0: "mcBtnSequence2" goes to index 1.
        for (int n = 1; n <= 3; ++n)
            if (name == "mcBtnSequence" + std::to_string(n)) mcBtnSequence[n - 1] = b;
    }
}

void mcSequencesDOM::released(const std::string& name) {
    if (name == "mcBtnDomotique") {
        // The single title leads to the scenes only in the lighting scenes mode, and to the groups
        // otherwise.
        if (app_.terminal.MenuDom() == MenuDomModes::LightingScenes) FutronixSel(*mcBtnDomotique);
        else DomotiqueSel(*mcBtnDomotique);
    } else if (name == "mcBtnDom") {
        DomotiqueSel(*mcBtnDom);
    } else if (name == "mcBtnFutronix") {
        FutronixSel(*mcBtnFutronix);
    } else {
        for (int n = 1; n <= 3; ++n)
            if (name == "mcBtnSequence" + std::to_string(n)) seqSel(n, *mcBtnSequence[n - 1]);
    }
}

// The room's sequences.

void mcSequencesDOM::chargeSequenceDom() {
    // Only the answer for the room chosen last is shown.
    app_.requests.send({"Membre.php", "fgetAllMasterSeqDom", {}, "masterSeqDom_" + app_.session.KSalle() + ".xml"},
                       request_.latest([this](const ServiceAnswer& answer) { sequencesArrived(answer); }));
}

void mcSequencesDOM::sequencesArrived(const ServiceAnswer& answer) {
    // A failed request leaves the former document and buttons as they were.
    if (!answer.ok) return;
    // Kept before the answer is triaged, so a message answer replaces the former sequences too;
    // sequencesOfType then finds none in it.
    mesSequencesDom = answer.document;
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
    for (int n = 1; n <= 3; ++n) mcBtnSequence[n - 1]->setVisible(!Sequence(sequencesOfType(n)).empty());
}

std::vector<pugi::xml_node> mcSequencesDOM::sequencesOfType(int number) const {
    std::vector<pugi::xml_node> sequences;
    // No sequences before the first answer, nor from a document that carries a message.
    if (!mesSequencesDom || mesSequencesDom->document_element().child("Msg")) return sequences;
    std::string type = std::to_string(number);
    // The type is compared as text, so "1" matches button 1 but "01" would not; a node without the
    // attribute matches no button.
    for (pugi::xml_node seqDom : mesSequencesDom->document_element().children("SeqDom"))
        if (type == seqDom.attribute("Tp").value()) sequences.push_back(seqDom);
    return sequences;
}

void mcSequencesDOM::seqSel(int number, mcBoutonInterface& button) {
    std::optional<Press> press = app_.presses.begin(button);
    if (!press) {
        // The press is ignored; the button being served stays dimmed until its end.
        if (app_.presses.pressed() == &button) button.setAlpha(0.5);
        return;
    }
    // The sequence is built from the document at the moment of the press, so the latest stored
    // answer decides what runs.
    press->walkDomotics(Sequence(sequencesOfType(number)));
}

// Titles.

void mcSequencesDOM::selBtn(mcBoutonInterface* element) {
    if (element) element->texteOn(1);
}

void mcSequencesDOM::deSelBtn(mcBoutonInterface* element) {
    if (element) element->texteOff(1);
}

void mcSequencesDOM::deSelTitre() {
    // With both titles, the bar's own title is hidden and the two standard buttons carry the
    // colour.
    if (app_.terminal.MenuDom() == MenuDomModes::Both) {
        deSelBtn(mcBtnDom);
        deSelBtn(mcBtnFutronix);
    } else {
        deSelBtn(mcBtnDomotique);
    }
}

void mcSequencesDOM::openScreen(Element* screen, mcBoutonInterface& released) {
    Navigation& navigation = app_.navigation;
    // A missing screen, or one already in front, changes neither the screen type nor the title
    // colours.
    if (!screen || navigation.inFront(screen)) return;
    navigation.setTypeEcran("DOM");
    navigation.hideFront();
    selBtn(&released);
    // The cast gives null when there is no AV bar or it is of another class, and the step is
    // skipped.
    if (auto* av = dynamic_cast<mcSequencesAV*>(navigation.avMenuBar())) av->deSelTitre();
    navigation.showFront(screen);
    if (RefreshableView* banner = navigation.bannerView()) banner->raffraichirSkin("mcFondBandeauH", false);
}

void mcSequencesDOM::DomotiqueSel(mcBoutonInterface& released) {
    Element* screen = app_.navigation.groupsScreen();
    // Checked here as well as in openScreen: otherwise the other title would lose its colour even
    // though no screen opens.
    if (!screen || app_.navigation.inFront(screen)) return;
    if (app_.terminal.MenuDom() == MenuDomModes::Both) deSelBtn(mcBtnFutronix);
    openScreen(screen, released);
}

void mcSequencesDOM::FutronixSel(mcBoutonInterface& released) {
    Element* screen = app_.navigation.scenesScreen();
    if (!screen || app_.navigation.inFront(screen)) return;
    if (app_.terminal.MenuDom() == MenuDomModes::Both) {
        deSelBtn(mcBtnDomotique);
        deSelBtn(mcBtnDom);
    }
    openScreen(screen, released);
}

} // namespace pupitre
