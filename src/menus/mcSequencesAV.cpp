#include "menus/mcSequencesAV.h"

#include "engine/Emetteur.h"
#include "menus/MasterSequenceTypes.h"
#include "menus/MenuBarButton.h"
#include "shell/MenuModes.h"
#include "shell/ScreenContext.h"
#include "shell/mcBoutonInterface.h"
#include "shell/mcMessage.h"

namespace pupitre {

using namespace display;
using T = MasterSequenceTypes;

mcSequencesAV::mcSequencesAV(ScreenContext& app) : Element("clipSequencesAV"), app_(app) {
    for (const BarElement& element : MenuBarLayout::av(app.terminal.MenuAV(), skinSizes(app))) {
        if (element.name == "mcBtnAudioVideo")
            mcBtnAudioVideo = addBarButton(app, *this, element, true, [this] { audioVideoSel(); });
        else if (element.name == "mcBtnTI")
            mcBtnTI = addBarButton(app, *this, element, false, [this] { audioVideoTISel(); });
        else if (element.name == "mcBtnSequence1") mcBtnSequence1 = addBarButton(app, *this, element, false);
        else if (element.name == "mcBtnSequence2") mcBtnSequence2 = addBarButton(app, *this, element, false);
        else if (element.name == "mcBtnSequence7") mcBtnSequence7 = addBarButton(app, *this, element, false);
    }
    // The user sequences act on touch-down; the engine dims the button until their end.
    for (auto [button, type] : {std::pair{mcBtnSequence1, T::UserSequence1}, {mcBtnSequence2, T::UserSequence2},
                                {mcBtnSequence7, T::UserSequence3}})
        button->on(EventType::Press, [this, button, type = std::string(type)](Event&) { seqSel(type, *button); });
}

mcSequencesAV::~mcSequencesAV() {
    // Whatever removes the bar ends the press it started: the answer it waits for will not
    // come back here.
    endUserPress();
}

void mcSequencesAV::showMessage(const std::string& key) {
    app_.messages->afficherMessage(app_.texts.getMsg(key), false, std::nullopt);
}

void mcSequencesAV::send(const ServiceRequests::Request& request, std::function<void(const ServiceAnswer&)> done) {
    ++requestsInFlight_;
    app_.requests.send(request, alive_.wrap([this, done = std::move(done)](const ServiceAnswer& answer) {
        --requestsInFlight_;
        done(answer);
    }));
}

// Summary.

void mcSequencesAV::getExistanceSequences() {
    // The activity shown opened again is no switch: what its own switch still has to send goes on.
    bool again = !app_.session.KThematique().empty() && app_.session.OldKThematique() == app_.session.KThematique();
    if (!again) newSwitch();
    unsigned switchId = switchId_;
    std::string theme = app_.session.KThematique();
    send({"Sequence.php", "fExisteMasterSeqAV", {{"KThematique", theme}}, "ExisteMasterSeqAV_" + app_.session.KSalle() + ".xml"},
         summary_.latest([this, theme, switchId](const ServiceAnswer& answer) {
             // A summary of an activity the user has already left is not drawn.
             if (switchId == switchId_ && theme == app_.session.KThematique()) sequencesArrived(answer);
         }));
}

void mcSequencesAV::newSwitch() {
    // A new display, or the way home: what the former one still waits for is dropped.
    ++switchId_;
    endSequenceUnderWay_ = false;
    waitingStart_.reset();
}

bool mcSequencesAV::stillCurrent(const MasterSequenceRun& run, unsigned switchId) const {
    if (switchId != switchId_) return false;
    // The end sequences belong to the activity being left; the others to the one shown.
    return run.type == T::FinTotal || run.type == T::FinPartiel || run.activity == app_.session.KThematique();
}

void mcSequencesAV::sequencesArrived(const ServiceAnswer& answer) {
    if (!answer.ok) return;
    mesOldSequencesAV = mesSequencesAV;
    if (answer.hasMsg()) {
        showMessage(answer.msgKey());
        mesSequencesAV = SummaryEntry{answer.document, answer.root()};
        return;
    }
    mesSequencesAV = SummaryEntry{answer.document,
                                  answer.root().find_child_by_attribute("Sequences", "KThmtq", app_.session.KThematique().c_str())};
    mcBtnSequence7->setVisible(mesSequencesAV->has(T::UserSequence3));
    mcBtnSequence1->setVisible(mesSequencesAV->has(T::UserSequence1));
    mcBtnSequence2->setVisible(mesSequencesAV->has(T::UserSequence2));
    if (auto next = MasterSequencePlan::onSummary(app_.presses.serving(), app_.session.OldKThematique(), app_.session.KThematique(),
                                                  *mesSequencesAV, mesOldSequencesAV))
        run(*next, Origin::Automatic);
}

// Running a master sequence.

void mcSequencesAV::chargeSequenceAV(const std::string& type, const std::string& activity) {
    run({type, activity}, Origin::Automatic);
}

void mcSequencesAV::run(const MasterSequenceRun& run, Origin origin) {
    unsigned switchId = switchId_;
    send({"Sequence.php",
                        "fMasterSeqAV",
                        {{"KThematique", run.activity}, {"TypeSeq", run.type}},
                        "masterSeqAV_" + app_.session.KSalle() + ".xml"},
                       [this, run, origin, switchId](const ServiceAnswer& answer) {
                           // An answer that arrives after the user moved on is dropped; the
                           // press it was to serve ends.
                           if (!stillCurrent(run, switchId)) {
                               if (origin == Origin::UserPress) endUserPress();
                               return;
                           }
                           ranSequence(run, origin, answer);
                       });
}

void mcSequencesAV::ranSequence(const MasterSequenceRun& run, Origin origin, const ServiceAnswer& answer) {
    Emetteur& engine = app_.emetteur;
    std::optional<MasterSequenceHandOver> handOver;
    if (answer.ok) handOver = MasterSequencePlan::handOver(answer.root(), run);
    if (origin == Origin::AfterEndSequence) {
        // The start sequence of the new activity goes to the engine only once the end sequence
        // of the activity left has been sent whole.
        if (!handOver) return;
        if (endSequenceUnderWay_) waitingStart_.emplace(run, *handOver);
        else handPartialStart(run, *handOver, switchId_);
        return;
    }
    if (origin == Origin::UserPress && !handOver) endUserPress(); // nothing is sent: the press ends now
    // From here the walk ends the press.
    if (handOver && origin == Origin::UserPress && userPress_)
        userPress_.walk(handOver->av, handOver->dom, handOver->AppuiDomPrems);
    else if (handOver) hand(*handOver);
    // The start sequence follows the end sequence's answer; a failed request sends nothing.
    if (run.type != T::FinPartiel || !answer.ok) return;
    mesOldSequencesAV.reset();
    endSequenceUnderWay_ = handOver.has_value();
    if (endSequenceUnderWay_) {
        unsigned switchId = switchId_;
        engine.whenIdle(alive_.wrap([this, switchId] {
            if (switchId != switchId_) return;
            endSequenceUnderWay_ = false;
            if (!waitingStart_) return;
            auto [start, startHandOver] = std::move(*waitingStart_);
            waitingStart_.reset();
            handPartialStart(start, startHandOver, switchId);
        }));
    }
    if (mesSequencesAV && mesSequencesAV->has(T::DebutPartiel))
        this->run({T::DebutPartiel, app_.session.KThematique()}, Origin::AfterEndSequence);
}

void mcSequencesAV::handPartialStart(const MasterSequenceRun& run, const MasterSequenceHandOver& handOver,
                                     unsigned switchId) {
    if (switchId != switchId_ || run.activity != app_.session.KThematique()) return;
    Emetteur& engine = app_.emetteur;
    if (app_.presses.serving()) {
        // A press took the engine meanwhile: the start sequence follows it once the engine is
        // idle again.
        engine.whenIdle(alive_.wrap([this, run, handOver, switchId] { handPartialStart(run, handOver, switchId); }));
        return;
    }
    hand(handOver);
}

void mcSequencesAV::hand(const MasterSequenceHandOver& handOver) {
    app_.emetteur.traiteSequence(handOver.av, handOver.dom, handOver.AppuiDomPrems);
}

void mcSequencesAV::seqSel(const std::string& type, mcBoutonInterface& button) {
    if (!mesSequencesAV) return;
    std::optional<Press> press = app_.presses.begin(button);
    if (!press) return;
    userPress_ = std::move(*press);
    run({type, app_.session.KThematique()}, Origin::UserPress);
}

void mcSequencesAV::endUserPress() {
    // Only the press this bar started, while it is still the one served.
    if (!app_.presses.serving()) userPress_.release();
    userPress_.end();
}

void mcSequencesAV::masqueSequences() {
    // Leaving the activity drops a start sequence that was still waiting, and the answers of
    // its master sequences still on their way.
    newSwitch();
    if (mesSequencesAV && !app_.presses.serving() && mesSequencesAV->has(T::FinTotal))
        run({T::FinTotal, app_.session.KThematique()}, Origin::Automatic);
    for (mcBoutonInterface* b : {mcBtnSequence1, mcBtnSequence2, mcBtnSequence7}) b->setVisible(false);
}

void mcSequencesAV::surChangementDeSalle() {
    if (!mcBtnTI) return;
    pugi::xml_node room;
    if (app_.session.monMateriel()) room = app_.session.monMateriel()->document_element().find_child_by_attribute("Salle", "KSll", app_.session.KSalle().c_str());
    mcBtnTI->setVisible(bool(room.child("Mtrl")));
}

// Title colours.

void mcSequencesAV::selBtn(mcBoutonInterface* element) {
    if (!element) return;
    if (DomMenuView* dom = app_.navigation.domMenu()) dom->deSelTitre();
    element->texteOn(1);
}

void mcSequencesAV::deSelBtn(mcBoutonInterface* element) {
    if (element) element->texteOff(1);
}

void mcSequencesAV::selTitre() {
    selBtn(mcBtnAudioVideo);
    deSelBtn(mcBtnTI);
}

void mcSequencesAV::deSelTitre() {
    deSelBtn(mcBtnAudioVideo);
    if (app_.terminal.MenuAV() == MenuAVModes::IndividualRemote) deSelBtn(mcBtnTI);
}

// Front-screen switches.

void mcSequencesAV::hideFront() {
    app_.navigation.hideFront();
}

void mcSequencesAV::showFront(Element* screen) {
    app_.navigation.showFront(screen);
}

void mcSequencesAV::refreshBanner() {
    if (RefreshableView* banner = app_.navigation.bannerView()) banner->raffraichirSkin("mcFondBandeauH", false);
}

void mcSequencesAV::audioVideoSel() {
    Navigation& navigation = app_.navigation;
    if (navigation.inFront(navigation.multiRemote()) || navigation.inFront(navigation.singleRemote())) return;
    navigation.setTypeEcran("AV");
    hideFront();
    selBtn(mcBtnAudioVideo);
    deSelBtn(mcBtnTI);
    if (navigation.currentState() == RootState::AffichageModules) showFront(navigation.homeScreen());
    else showFront(app_.terminal.MenuAV() == MenuAVModes::MultiRemote ? navigation.multiRemote() : navigation.singleRemote());
    refreshBanner();
}

void mcSequencesAV::audioVideoTISel() {
    Navigation& navigation = app_.navigation;
    Element* individual = navigation.individualRemote();
    if (!individual || navigation.inFront(individual)) return;
    if (navigation.TypeEcran() == "DOM") navigation.setTypeEcran("AV");
    hideFront();
    selBtn(mcBtnTI);
    deSelBtn(mcBtnAudioVideo);
    showFront(individual);
    refreshBanner();
    if (auto* background = dynamic_cast<RefreshableView*>(individual->getChildByName("mcFondTI")))
        background->raffraichirSkin("mcFondTI", false);
}

} // namespace pupitre
