/*
 * Runs the single remote view of an activity: it loads the data it needs, draws the page and
 * offers a change of source, destination or activity. A round begins with either the two
 * compatible lists or the activity list, depending on ActiviteAuto; once these suffice, the menu
 * is made and the page document is requested. Drawing a page closes the activity list, and opening
 * that list hides the page, with gestionActivation keeping the surrounding elements in step. A new
 * choice goes through the home screen's selection and its theme request. Background, navigator and
 * menu buttons outlast a round.
 */
#include "remote/mcTelcoUnique.h"

#include "engine/Emetteur.h"
#include "platform/DocumentFlag.h"
#include "remote/ActivityButton.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/RemotePages.h"
#include "remote/mcAccueil.h"
#include "remote/mcActions.h"
#include "remote/mcDialog.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/ColumnLayout.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"
#include "platform/XmlDocument.h"

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {

constexpr double NavigatorY = sd::iHeightTelco - 20;
constexpr double LayerX = 6, LayerY = 8;

} // namespace

mcTelcoUnique::mcTelcoUnique(ScreenContext& app) : FrontScreen("clipTelcoUnique"), RemotePageView(app, *this) {
    chargeSrcDest();
}

mcAccueil* mcTelcoUnique::homeScreen() const { return dynamic_cast<mcAccueil*>(app_.navigation.homeScreen()); }
mcDialog* mcTelcoUnique::dialog() const { return dynamic_cast<mcDialog*>(mcSrcDestDialog.get()); }

bool mcTelcoUnique::inFront() const { return app_.navigation.ModuleCourant().get() == this; }

bool mcTelcoUnique::activityListShown() const {
    Element* list = mcActivites.get();
    return list && list->visible();
}

// The screen contract.

void mcTelcoUnique::afficher(bool) {
    setVisible(true);
    // An open activity list stands in for the page, so the page layer comes back only when there
    // is none.
    if (Element* layer = mcActionsRef.get()) layer->setVisible(!activityListShown());
    if (Element* d = mcSrcDestDialog.get()) d->setVisible(true);
}

// Hides without destroying: the page layer, the activity list and an open dialog remain for the
// next afficher.
void mcTelcoUnique::masquer() {
    setVisible(false);
    if (Element* layer = mcActionsRef.get()) layer->setVisible(false);
    if (Element* d = mcSrcDestDialog.get()) d->setVisible(false);
}

// The background picture may arrive after the user has left the view (home, a home-automation
// screen): the view then stays hidden until it is shown again.
void mcTelcoUnique::finChargement(mcBoutonInterface& element) {
    if (&element == mcFondTelco && inFront()) setVisible(true);
}

// Without its background picture the view still shows its page; an activity meant to select
// itself still does.
void mcTelcoUnique::echecChargement(mcBoutonInterface& element) {
    // Besides the background, the activity buttons report here, since afficheActivites gives them
    // this view as listener. The dispatched release can run activiteSelect, which removes the
    // button with its list, so element must not be used afterwards.
    if (&element == mcFondTelco) {
        if (inFront()) setVisible(true);
    } else if (DocumentFlag::isSet(element.text("clic"))) static_cast<void>(element.dispatch(EventType::Release)); // nothing follows
}

// "ChargeSrcDest".

void mcTelcoUnique::chargeSrcDest() {
    state_ = "ChargeSrcDest";
    // A new round is opened before any request goes out, since the answer handlers below are bound
    // to the current one.
    round_.next();
    enteredThisRound_ = false;
    setCurPage(0);
    setMaxPage(0);
    if (!mcFondTelco) {
        createBackground();
    } else {
        // The background is kept; only its picture and the three category names follow the new
        // activity.
        mcFondTelco->raffraichirSkin(backgroundSkin_);
        mcFondTelco->setTextes({app_.session.LCategorie1(), app_.session.LCategorie2(), app_.session.LCategorie3()});
        mcFondTelco->setVisible(true);
        if (Element* list = mcActivites.get()) list->removeFromParent();
    }
    if (app_.terminal.ActiviteAuto()) loadCompatibleLists();
    else chargeActivites();
}

void mcTelcoUnique::createBackground() {
    // Chosen once: chargeSrcDest and afficheMatrice reuse this name whenever they refresh the
    // picture.
    backgroundSkin_ = DocumentFlag::isSet(app_.terminal.masquerTU3()) ? "mcFondTU2" : "mcFondTU";
    mcFondTelco = static_cast<mcBoutonInterface*>(addChildAt(std::make_unique<mcBoutonInterface>(app_), 0));
    mcFondTelco->chargeSkin(backgroundSkin_,
                            {.captions = {app_.session.LCategorie1(), app_.session.LCategorie2(), app_.session.LCategorie3()}, .notify = this});
    mcFondTelco->setName("mcFondTelco");
    if (!app_.terminal.Gestuelle()) return;
    mcFondTelco->on(EventType::Swipe, [this](Event& gesture) {
        gesture.stopPropagation();
        onSwipe(gesture);
    });
    mcFondTelco->on(EventType::Release, [this](Event&) { stopAction(); });
}

void mcTelcoUnique::loadCompatibleLists() {
    app_.requests.send({.endpoint = "Membre.php",
                        .command = "fgetSrcCompatible",
                        .keys = {{"KCategorie", app_.session.KCategorie2()}},
                        .localFile = "fSrcCptbl_" + app_.session.KSalle() + ".xml"},
                       round_.current([this](const ServiceAnswer& answer) { lectureSrc(answer); }));
    app_.requests.send({.endpoint = "Membre.php",
                        .command = "fgetDestCompatible",
                        .keys = {{"KCategorie", app_.session.KCategorie1()}},
                        .localFile = "fDestCptbl_" + app_.session.KSalle() + ".xml"},
                       round_.current([this](const ServiceAnswer& answer) { lectureDest(answer); }));
}

void mcTelcoUnique::lectureSrc(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
    // Kept with the node: lvSrc points into this document and would dangle without it.
    srcDocument_ = answer.document;
    // Sources are looked up under the destination in use, and lectureDest does the reverse.
    // Without such a group the node is null and counts as a list without entries.
    lvSrc = answer.root().find_child_by_attribute("SrcCptbl", "KCtgr", app_.session.KCategorie2().c_str());
    srcPresent_ = true;
    compatibleListArrived(lvSrc.child("Source"), destPresent_, lvDest.child("Destination"));
}

void mcTelcoUnique::lectureDest(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
    destDocument_ = answer.document;
    lvDest = answer.root().find_child_by_attribute("DestCptbl", "KCtgr", app_.session.KCategorie1().c_str());
    destPresent_ = true;
    compatibleListArrived(lvDest.child("Destination"), srcPresent_, lvSrc.child("Source"));
}

// The view goes on when the other list is there and not empty; the other list may still be the
// previous activity's, so later visits need only the first answer. The first visit needs both,
// each with an entry. The answer that comes second only completes the bottom buttons.
void mcTelcoUnique::compatibleListArrived(bool thisOneHasEntries, bool otherPresent, bool otherHasEntries) {
    if (enteredThisRound_) {
        afficherMenu();
        return;
    }
    // On a first visit, three sources arriving alone change nothing, as destPresent_ is still
    // false; the destinations then find srcPresent_ set and a Source entry, and the page opens. On
    // a later visit the sources, even if empty, open it at once as long as the earlier destination
    // list has an entry.
    if (otherPresent && otherHasEntries && (thisOneHasEntries || shownOnce_)) afficheTelco();
}

void mcTelcoUnique::chargeActivites() {
    app_.requests.send(
        {.endpoint = "Membre_Thematique.php", .command = "getAll", .localFile = "fActivite_" + app_.session.KSalle() + ".xml"},
        round_.current([this](const ServiceAnswer& answer) { lectureActivites(answer); }));
}

void mcTelcoUnique::lectureActivites(const ServiceAnswer& answer) {
    // An unusable answer ends the round here: afficheTelco is not called and lvActivites keeps its
    // earlier document.
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
    lvActivites = answer.document;
    afficheTelco();
}

// "AfficheTelco".

void mcTelcoUnique::afficheTelco() {
    state_ = "AfficheTelco";
    // Makes the second compatible list complete the menu only, instead of loading the page
    // document again.
    enteredThisRound_ = true;
    shownOnce_ = true;
    app_.platform.host().setGestureInput(true);
    if (!app_.terminal.MasquerPuces() && !NavigateurPage) {
        NavigateurPage = add<NavigateurPageTelco>(app_, *this);
        NavigateurPage->setPosition(0, NavigatorY);
        // Hidden at first: gestionActivation shows it once iMaxPage is above 0 and no activity
        // list is open.
        NavigateurPage->setVisible(false);
    }
    afficherMenu();
    chargeActions(false);
}

void mcTelcoUnique::afficherMenu() {
    double x = sd::iPosXMenuBas;
    if (app_.terminal.ActiviteAuto()) {
        // Made once for the life of the view.
        if (BtnSource) return;
        // A button needs more than one entry, because the dialog leaves out the one in use.
        if (childCount(lvSrc, "Source") > 1) {
            auto* b = addButton(app_, *this,
                                {.name = "BtnSource",
                                 .skin = "mcBtnSources",
                                 .captions = {app_.texts.getMsg("fTxtSources")},
                                 .tap = [this] { afficheSource(); },
                                 .x = x,
                                 .y = sd::iPosYMenuBas});
            BtnSource = ElementRef(b);
            // The next button starts 2 units after this one: from x 10 and a width of 100, BtnDest
            // goes to 112.
            x += b->getWidth() + 2;
        }
        if (Element* dest = BtnDest.get()) dest->setX(x); // made for an earlier activity: it follows BtnSource
        else if (childCount(lvDest, "Destination") > 1)
            BtnDest = ElementRef(addButton(app_, *this,
                                           {.name = "BtnDest",
                                            .skin = "mcBtnDestinations",
                                            .captions = {app_.texts.getMsg("fTxtDestinations")},
                                            .tap = [this] { afficheDest(); },
                                            .x = x,
                                            .y = sd::iPosYMenuBas}));
        return;
    }
    pugi::xml_node activities = lvActivites ? lvActivites->document_element() : pugi::xml_node();
    // One activity is no choice. The button is made hidden, and gestionActivation shows it when
    // the page is drawn.
    if (BtnActivite || childCount(activities, "Activite") <= 1 || app_.terminal.MasquerBtnActivite()) return;
    auto* b = addButton(app_, *this,
                        {.name = "BtnActivite",
                         .skin = "mcBtnMenuStd",
                         .captions = {app_.texts.getMsg("fTxtActivite")},
                         .tap = [this] { afficheActivites(); },
                         .x = x,
                         .y = sd::iPosYMenuBas,
                         .visible = false});
    BtnActivite = ElementRef(b);
}

// The remote-page document.

void mcTelcoUnique::chargeActions(bool redraw) {
    loadDocument({.endpoint = "InterfaceTU.php",
                  .command = "fgetSome",
                  .keys = {{"KThematique", app_.session.KThematique()}},
                  .localFile = "interfaceTU_" + app_.session.KSalle() + "_" + app_.session.KThematique() + ".xml"},
                 redraw);
}

// Pages.

void mcTelcoUnique::afficheMatrice() {
    // A page drawn (a dot tapped, a swipe, a page command) closes the activity list first: its
    // buttons are never drawn, nor pressed, beside the list.
    if (Element* list = mcActivites.get()) list->removeFromParent();
    // With the reference cleared, gestionActivation below finds no list and shows the background
    // and BtnActivite again.
    mcActivites = ElementRef();
    placeNavigator(NavigatorY);
    mcFondTelco->setTexte(4, "");
    // Redrawing the same page skips the reloads: going from page 0 to 2 refreshes the background
    // and banner, while a second draw of page 2 leaves both alone.
    if (mcFondTelco->PageCourante != iCurPage()) {
        // Per-page personal backgrounds of the activity.
        mcFondTelco->PageCourante = iCurPage();
        mcFondTelco->raffraichirSkin(backgroundSkin_);
        if (auto* banner = dynamic_cast<mcBoutonInterface*>(app_.navigation.banner())) {
            banner->PageCourante = iCurPage();
            banner->raffraichirSkin("mcFondBandeauH");
        }
    }
    replaceLayer(LayerX, LayerY, app_.terminal.matriceTUXML());
    gestionActivation();
}

void mcTelcoUnique::gestionActivation() {
    // Reads the list's present state, so callers open or remove the list before calling.
    bool list = activityListShown();
    mcFondTelco->setVisible(!list);
    if (Element* b = BtnActivite.get()) b->setVisible(!list);
    // The page dots belong to the page, not to the activity list drawn in its place.
    if (NavigateurPage) NavigateurPage->setVisible(iMaxPage() > 0 && !list);
}

void mcTelcoUnique::onSwipe(const Event& gesture) {
    stopAction();
    bool sourcesDestinations = app_.terminal.ActiviteAuto();
    if (turnPage(gesture)) return;
    // With ActiviteAuto a negative offset offers sources and a positive one destinations, provided
    // the list has an entry. Without it both directions open the activity list. An offset of 0
    // does nothing.
    if (gesture.offsetY < 0) {
        if (!sourcesDestinations) afficheActivites();
        else if (lvSrc.child("Source")) afficheSource();
    } else if (gesture.offsetY > 0) {
        if (!sourcesDestinations) afficheActivites();
        else if (lvDest.child("Destination")) afficheDest();
    }
}

// Source and destination dialogs.

void mcTelcoUnique::afficheSource() { openDialog(lvSrc, "Source"); }
void mcTelcoUnique::afficheDest() { openDialog(lvDest, "Dest"); }

void mcTelcoUnique::openDialog(pugi::xml_node group, const std::string& kind) {
    // Closes an earlier dialog first, so that at most one is open and mcSrcDestDialog refers to
    // it.
    fermerConfigurateur();
    auto* d = add<mcDialog>(app_, *this);
    d->setEntries(group, kind);
    d->afficheFond();
    bringToFront(d);
    mcSrcDestDialog = ElementRef(d);
    // The dialog's Close ends it.
    Navigation::whenClosed(*d, [this] { mcSrcDestDialog = ElementRef(); });
}

void mcTelcoUnique::fermerConfigurateur() {
    if (Element* d = mcSrcDestDialog.get()) app_.navigation.close(*d);
    mcSrcDestDialog = ElementRef();
}

void mcTelcoUnique::backToRemote() {
    // The dialog has to go first: afficher would otherwise show it again along with the view.
    fermerConfigurateur();
    afficher(true);
}

// The activity list inside the view.

void mcTelcoUnique::afficheActivites() {
    fermerConfigurateur();
    pugi::xml_node activities = lvActivites ? lvActivites->document_element() : pugi::xml_node();
    // Without activities to offer the page stays as it is.
    if (!activities.child("Activite")) return;
    if (Element* layer = mcActionsRef.get()) layer->setVisible(false);
    if (Element* old = mcActivites.get()) old->removeFromParent();
    mcAccueil* home = homeScreen();
    // PosActiviteAuto decides between columns laid out from the home screen's padding and the PosX
    // and PosY of each record.
    bool automatic = app_.terminal.PosActiviteAuto();
    auto* list = add<Element>("mcActivites");
    mcActivites = ElementRef(list);
    // Hidden while it fills, then shown before gestionActivation, which tests its visibility.
    list->setVisible(false);
    if (automatic && home)
        list->setPosition(home->clipSkinFond->getPadG() + 8, home->clipSkinFond->getPadH() + 8);
    ColumnLayout layout(14, 14, sd::iPosYMenuBas - list->y());
    for (pugi::xml_node activity : activities.children("Activite")) {
        auto* b = list->add<ActivityButton>(app_, activity);
        // During start-up only, an activity that starts by itself is loaded as self-selecting;
        // this view is passed to hear of a failed picture.
        b->load(app_.session.bDemarrage() && b->startsByItself(), isCurrentActivity(*b), this);
        b->on(EventType::Release, [this, b](Event&) { activiteSelect(*b); });
        if (automatic) layout.place(*b);
        else b->setPosition(RemotePages::number(activity.child_value("PosX")), RemotePages::number(activity.child_value("PosY")));
    }
    list->setVisible(true);
    gestionActivation();
}

bool mcTelcoUnique::isCurrentActivity(const ActivityButton& button) const {
    // Both halves must match; without a home screen no activity counts as current, so a choice is
    // handled as new.
    mcAccueil* home = homeScreen();
    return home && button.KCategorie1 == home->KCategorie1Sel && button.KCategorie2 == home->KCategorie2Sel;
}

void mcTelcoUnique::activiteSelect(ActivityButton& button) {
    mcAccueil* home = homeScreen();
    // The activity already running is chosen: the list closes and nothing is asked or sent (its
    // end and start sequences would turn its devices off and on again).
    bool same = isCurrentActivity(button);
    if (!same) {
        if (home) {
            // The value of same was worked out before these writes; compared afterwards, the
            // button would always match.
            home->KCategorie1Sel = button.KCategorie1;
            home->KCategorie2Sel = button.KCategorie2;
        }
        // Has to precede the removal below, after which the button's record can no longer be read.
        app_.session.setFondPersoActivite(button.activityRecord().child_value("FndPrs"));
    }
    // The button goes with its list; the old page shows until the new activity's arrives.
    mcActivites->removeFromParent();
    mcActivites = ElementRef();
    gestionActivation();
    if (Element* layer = mcActionsRef.get()) layer->setVisible(true);
    // Asked for last, when the selection, the session's FndPrs value and the view are already up
    // to date.
    if (home && !same) home->chargeMaThematique();
}

} // namespace pupitre
