/*
 * Leads the user from a room to a remote. Selecting a room loads either its activities or its
 * sources, depending on a terminal setting; a source loads its compatible destinations, and an
 * activity or a source and destination pair ends in chargeMaThematique, which fills the session
 * with the matching theme and enters PrepareTelco. The choices are kept in KCategorie1Sel and
 * KCategorie2Sel, which later requests and answers read. Buttons marked "clic" select themselves,
 * so the same handlers serve taps and automatic starts.
 */
#include "remote/mcAccueil.h"

#include "platform/DocumentFlag.h"
#include "remote/ActivityButton.h"
#include "remote/RemotePages.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/ColumnLayout.h"
#include "shell/RootViews.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

#include <algorithm>

namespace pupitre {

using namespace display;
using sd = specificDevice;

namespace {

// Null when the reference is empty, its element has gone or has another type; the deselect methods
// rely on this.
template <class View>
View* as(const ElementRef& ref) {
    return dynamic_cast<View*>(ref.get());
}

// The width the buttons of a container take, from their skin sizes (their pictures may still
// be loading).
double extentWidth(const Element& container) {
    // Buttons at x 0 and 102, each 100 wide, give 202; an empty container gives 0.
    double right = 0;
    for (std::size_t i = 0; i < container.numChildren(); ++i)
        if (auto* b = dynamic_cast<const mcBoutonInterface*>(container.childAt(i)))
            right = std::max(right, b->x() + b->getWidth(b->scaleX()));
    return right;
}

} // namespace

mcAccueil::mcAccueil(ScreenContext& app) : FrontScreen("clipAccueil"), app_(app) {
    clipSkinFond = addSkinned(app, *this, {.name = "clipSkinFond", .skin = "mcFondAccueil", .notify = this});
}

void mcAccueil::afficher(bool) {
    const std::string& room = app_.session.KSalle();
    // The row is rebuilt only when the session's room differs from the one last recorded here. The
    // source route records its room as well, so coming back to an unchanged room keeps the lists
    // as they were.
    if (!SalleCourante || *SalleCourante != room) {
        SalleCourante = room;
        afficheSalles();
    }
    // Back from a home-automation screen by the AV title: home needs no way home.
    app_.navigation.showHomeButton(false);
    setVisible(true);
}

void mcAccueil::masquer() { setVisible(false); }

void mcAccueil::finChargement(mcBoutonInterface& element) {
    if (&element == clipSkinFond) backgroundArrived();
}

// A picture that cannot be loaded must not leave the screen waiting: the background's other
// elements come all the same, and a button meant to select itself still does.
void mcAccueil::echecChargement(mcBoutonInterface& element) {
    if (&element == clipSkinFond) {
        backgroundArrived();
        return;
    }
    // Only a button carrying the "clic" mark is released here, so one that waits for the user
    // stays unselected when its picture is missing.
    if (DocumentFlag::isSet(element.text("clic"))) static_cast<void>(element.dispatch(EventType::Release)); // nothing follows
}

// The first background load completes the screen. It shows the screen only while it is still
// the front screen: the user may have opened a home-automation screen meanwhile, and the
// screen's next display builds the room row.
void mcAccueil::backgroundArrived() {
    // A later load of the background, or a failure after a success, must not add a second pair of
    // buttons.
    if (buttonsMade_) return;
    afficherBtnConnexion();
    if (app_.navigation.ModuleCourant().get() == this) afficher(true);
}

void mcAccueil::afficherBtnConnexion() {
    buttonsMade_ = true;
    // Signing out and quitting are behind the editing lock.
    auto* connexion = addButton(app_, *this,
                                {.name = "BtnConnexion",
                                 .skin = "mcBtnMenuStd",
                                 .captions = {app_.texts.getMsg("fTxtConnexion")},
                                 .tap = [this] { app_.editingLock.require(alive_.wrap([this] { gotoConnexion(); })); },
                                 .x = sd::iPosXMenuBas,
                                 .y = sd::iPosYMenuBas});
    // Connexion is made first because its width places this button: 120 wide, it puts Quitter 128
    // to the right of iPosXMenuBas.
    auto* exit = addButton(app_, *this,
                           {.name = "BtnExit",
                            .skin = "mcBtnMenuStd",
                            .captions = {app_.texts.getMsg("fTxtQuitter")},
                            .tap = [this] { app_.editingLock.require(alive_.wrap([this] { exitApplication(); })); },
                            .x = sd::iPosXMenuBas + connexion->getWidth() + 8,
                            .y = sd::iPosYMenuBas});
    BtnConnexion = ElementRef(connexion);
    BtnExit = ElementRef(exit);
}

void mcAccueil::gotoConnexion() {
    Navigation& navigation = app_.navigation;
    // Everything that needs this screen happens before gotoEtat; no member may be used after it.
    if (StatusBarView* bar = navigation.statusBar()) bar->removeTimer();
    // Entering "Connexion" removes this screen.
    navigation.gotoEtat(RootState::Connexion);
}

// Asked once: a tap on Quitter ends the panel only when confirmed.
void mcAccueil::exitApplication() {
    // The callback captures the host and not this, so the answer does not depend on the home
    // screen still being there.
    Host& host = app_.platform.host();
    app_.messages->ask(app_.texts.getMsg("MsgConfirmQuitter"), app_.texts.getMsg("fTxtQuitter"), app_.texts.getMsg("fTxtAnnuler"),
                                            [&host](bool confirmed) {
                                                if (confirmed) host.quit();
                                            });
}

// Containers and buttons.

Element* mcAccueil::newContainer(ElementRef& field, const std::string& name, double x, double y) {
    // The old container goes first, so a field has at most one container on screen and its buttons
    // leave with it.
    removeContainer(field);
    auto* container = add<Element>(name);
    container->setPosition(x, y);
    field = ElementRef(container);
    return container;
}

void mcAccueil::removeContainer(ElementRef& field) {
    if (Element* e = field.get()) e->removeFromParent();
    field = ElementRef();
}

SkinnedButton* mcAccueil::listButton(Element& container, const std::string& skin, const std::string& name,
                                     const std::string& caption, bool click, void (mcAccueil::*select)(mcBoutonInterface&)) {
    auto* b = addButton(app_, container,
                        {.name = name,
                         .skin = skin,
                         .captions = {caption},
                         .notify = this,
                         .click = click});
    b->setOnTap([this, b, select] { (this->*select)(*b); });
    // The mark lets echecChargement make the selection when the picture cannot be loaded.
    if (click) b->setText("clic", std::string(DocumentFlag::Set));
    return b;
}

// Room row.

void mcAccueil::afficheSalles() {
    Element* row = newContainer(mcSalles, "mcSalles", clipSkinFond->getPadG() + 4, sd::iPosYSalles);
    // The selected button left with the old row, so the reference is cleared until a room is
    // selected again.
    salleCourante = ElementRef();
    pugi::xml_node rooms = app_.session.ListeSalles() ? app_.session.ListeSalles()->document_element() : pugi::xml_node();
    auto roomButton = [&](const std::string& key, const std::string& label, bool click) {
        SkinnedButton* b = listButton(*row, "mcBtnSalle", "Salle_" + key, label, click, &mcAccueil::salleSelect);
        b->setText("KSalle", key);
        b->setText("LSalle", label);
        return b;
    };
    if (app_.session.bRoomLocked()) {
        // The terminal is locked onto one room: it is selected, unseen, on every rebuild.
        pugi::xml_node room;
        // If the list lacks the locked room, the button is still made with the session's key and
        // an empty label, so the selection does not depend on the list.
        for (pugi::xml_node roomNode : rooms.children("Salle"))
            if (app_.session.KSalle() == roomNode.child_value("KElement")) room = roomNode;
        roomButton(app_.session.KSalle(), room.child_value("LElement"), true)->setVisible(false);
        return;
    }
    double x = 0, y = 0;
    for (pugi::xml_node roomNode : rooms.children("Salle")) {
        std::string key = roomNode.child_value("KElement");
        // Only the room already in the session clicks itself; if it is not in the list, nothing is
        // selected until a tap.
        mcBoutonInterface* b = roomButton(key, roomNode.child_value("LElement"), key == app_.session.KSalle());
        b->setPosition(x, y);
        double w = b->getWidth(), h = b->getHeight();
        x += w + 2;
        // The test supposes that the next button is as wide as this one. With a width of 100 and a
        // screen of 320, the third button leaves x at 306, and 306 + 102 exceeds 320, so the
        // fourth starts a new line.
        if (x + w + 2 > sd::iWidthDevice) {
            x = 0;
            y += 2 + h;
        }
    }
}

void mcAccueil::salleSelect(mcBoutonInterface& button) {
    // Deselection comes before salleCourante changes, since it acts on the button still referenced
    // there.
    salleDeSelect();
    sourceDeSelect();
    salleCourante = ElementRef(&button);
    button.texteOn(1);
    // The session takes the new room before the bars are told and the lists requested, because the
    // requests name their local files after it.
    app_.session.setKSalle(button.text("KSalle"));
    app_.session.setLSalle(button.text("LSalle"));
    if (DomRoomChangeView* bar = app_.navigation.domRoomChange()) bar->chargeSequenceDom();
    if (AvRoomChangeView* bar = app_.navigation.avRoomChange()) bar->surChangementDeSalle();
    if (app_.terminal.ActiviteAuto()) chargeSources();
    else chargeActivites();
    button.setAlpha(1);
}

void mcAccueil::salleDeSelect() {
    if (auto* b = as<mcBoutonInterface>(salleCourante)) b->texteOff(1);
}
void mcAccueil::sourceDeSelect() {
    if (auto* b = as<mcBoutonInterface>(sourceCourante)) b->texteOff(1);
}
void mcAccueil::destinationDeSelect() {
    if (auto* b = as<mcBoutonInterface>(destinationCourante)) b->texteOff(1);
}
void mcAccueil::activiteDeSelect() {
    if (auto* b = as<mcBoutonInterface>(activiteCourante)) b->texteAllOff();
}

// Source/destination route.

void mcAccueil::chargeSources() {
    SalleCourante = app_.session.KSalle();
    removeContainer(mcSources);
    removeContainer(mcDestinations);
    // Moves the destination requests on, so an answer still under way for the former source is no
    // longer the latest and draws nothing.
    destinations_.next();
    app_.requests.send({.endpoint = "Membre.php", .command = "fgetMesSources", .localFile = "fSrc_" + app_.session.KSalle() + ".xml"},
                       sources_.latest([this](const ServiceAnswer& answer) { afficheSources(answer); }));
}

void mcAccueil::afficheSources(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore})) return;
    if (!answer.root().child("Source")) return;
    Element* column = newContainer(mcSources, "mcSources", clipSkinFond->getPadG() + 4, clipSkinFond->getPadH() + 8);
    ColumnLayout layout(4, 2, sd::iBarreMenuY);
    for (pugi::xml_node source : answer.root().children("Source")) {
        std::string key = source.child_value("KElement");
        SkinnedButton* b = listButton(*column, "mcBtnSource", "Source_" + key, source.child_value("LElement"), false,
                                      &mcAccueil::sourceSelect);
        b->setText("KCategorie", key);
        layout.place(*b);
    }
}

void mcAccueil::sourceSelect(mcBoutonInterface& button) {
    sourceDeSelect();
    sourceCourante = ElementRef(&button);
    button.texteOn(1);
    // Stored before chargeDestinations, which sends it and whose answer is filtered by it.
    KCategorie1Sel = button.text("KCategorie");
    button.setAlpha(1);
    chargeDestinations();
}

void mcAccueil::chargeDestinations() {
    SalleCourante = app_.session.KSalle();
    removeContainer(mcDestinations);
    app_.requests.send({.endpoint = "Membre.php",
                        .command = "fgetDestCompatible",
                        .keys = {{"KCategorie", KCategorie1Sel}},
                        .localFile = "fDestCptbl_" + app_.session.KSalle() + ".xml"},
                       destinations_.latest([this](const ServiceAnswer& answer) { afficheDestinations(answer); }));
}

void mcAccueil::afficheDestinations(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore})) return;
    // The local file is named after the room alone, so one document can hold groups for several
    // sources; only the selected source's group counts. A missing group is a null node and gives a
    // count of 0.
    pugi::xml_node group = answer.root().find_child_by_attribute("DestCptbl", "KCtgr", KCategorie1Sel.c_str());
    auto destinations = group.children("Destination");
    std::size_t count = std::distance(destinations.begin(), destinations.end());
    if (count == 0) return;
    double x = clipSkinFond->getPadG() + 4, y = clipSkinFond->getPadH() + 8;
    if (Element* sources = mcSources.get()) {
        // A source column at x 10 whose buttons reach 150 puts the destinations at 162.
        x = sources->x() + extentWidth(*sources) + 2;
        y = sources->y();
    }
    Element* column = newContainer(mcDestinations, "mcDestinations", x, y);
    if (count == 1) {
        // A single destination is taken at once, without a button.
        KCategorie2Sel = group.child("Destination").child_value("KElement");
        chargeMaThematique();
        return;
    }
    ColumnLayout layout(4, 2, sd::iBarreMenuY - y);
    for (pugi::xml_node destination : destinations) {
        std::string key = destination.child_value("KElement");
        SkinnedButton* b = listButton(*column, "mcBtnDestination", "Destination_" + key,
                                      destination.child_value("LElement"), false, &mcAccueil::destinationSelect);
        b->setText("KCategorie", key);
        layout.place(*b);
    }
}

void mcAccueil::destinationSelect(mcBoutonInterface& button) {
    destinationDeSelect();
    destinationCourante = ElementRef(&button);
    button.texteOn(1);
    KCategorie2Sel = button.text("KCategorie");
    button.setAlpha(1);
    chargeMaThematique();
}

// Activity route.

void mcAccueil::chargeActivites() {
    // All three lists go at once, so nothing from the former room can be tapped while the
    // activities load.
    removeContainer(mcActivites);
    removeContainer(mcSources);
    removeContainer(mcDestinations);
    app_.requests.send(
        {.endpoint = "Membre_Thematique.php", .command = "getAll", .localFile = "fActivite_" + app_.session.KSalle() + ".xml"},
        activities_.latest([this](const ServiceAnswer& answer) { afficheActivites(answer); }));
}

void mcAccueil::afficheActivites(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msg = AnswerRules::Msg::HostMsgBox}))
        return;
    // This returns before the start-up flag is cleared, so a later answer that has activities can
    // still start one by itself.
    if (!answer.root().child("Activite")) return;
    // In the manual case the container stays at (0, 0), so the record's PosX and PosY count from
    // the corner of this screen.
    bool automatic = app_.terminal.PosActiviteAuto();
    Element* list = automatic ? newContainer(mcActivites, "mcActivites", clipSkinFond->getPadG() + 6,
                                             clipSkinFond->getPadH() + 8)
                              : newContainer(mcActivites, "mcActivites", 0, 0);
    list->setVisible(false);
    ColumnLayout layout(14, 10, sd::iPosYMenuBas - list->y());
    // Self-starting activities are counted even after start-up, but the count matters only during
    // it: one such activity keeps the list hidden, none or two show it.
    int autoStart = 0;
    for (pugi::xml_node activity : answer.root().children("Activite")) {
        auto* b = list->add<ActivityButton>(app_, activity);
        bool click = app_.session.bDemarrage() && b->startsByItself();
        autoStart += b->startsByItself() ? 1 : 0;
        b->load(click, false, this);
        b->on(EventType::Release, [this, b](Event&) { activiteSelect(*b); });
        if (automatic) layout.place(*b);
        else b->setPosition(RemotePages::number(activity.child_value("PosX")), RemotePages::number(activity.child_value("PosY")));
    }
    // Copied before the flag is cleared, because the visibility below still depends on it; a list
    // loaded later finds the flag cleared.
    bool starting = app_.session.bDemarrage();
    app_.session.setDemarrage(false);
    // A single activity that starts by itself opens its remote without the list being seen.
    list->setVisible(!(starting && autoStart == 1));
}

void mcAccueil::activiteSelect(ActivityButton& button) {
    activiteDeSelect();
    activiteCourante = ElementRef(&button);
    button.texteAllOn();
    // The button's two categories stand in for a source and a destination, so both routes meet in
    // chargeMaThematique.
    KCategorie1Sel = button.KCategorie1;
    KCategorie2Sel = button.KCategorie2;
    app_.session.setFondPersoActivite(button.activityRecord().child_value("FndPrs"));
    button.setAlpha(1);
    chargeMaThematique();
}

// Theme record and hand-over.

void mcAccueil::chargeMaThematique(std::function<void()> onFailure) {
    app_.requests.send({.endpoint = "Thematique.php",
                        .command = "fgetSourceDestination",
                        .keys = {{"KCategorie1", KCategorie1Sel}, {"KCategorie2", KCategorie2Sel}},
                        .localFile = "fSrcDest_" + app_.session.KSalle() + ".xml"},
                       alive_.wrap([this, onFailure](const ServiceAnswer& answer) { afficheTelco(answer, onFailure); }));
}

void mcAccueil::afficheTelco(const ServiceAnswer& answer, const std::function<void()>& onFailure) {
    // Only a caller that gave onFailure has a failed transfer reported; otherwise the failure is
    // dropped by the rule below.
    if (!answer.ok && onFailure) {
        app_.messages->afficherMessage(app_.texts.getMsg("MsgErrInternet"));
        onFailure();
        return;
    }
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore})) return;
    pugi::xml_node theme;
    // Both categories must match, in this order; the first match wins, and a pair stored the other
    // way round does not count.
    for (pugi::xml_node t : answer.root().children("Thematique"))
        if (KCategorie1Sel == t.attribute("KCtgr1").value() && KCategorie2Sel == t.attribute("KCtgr2").value()) {
            theme = t;
            break;
        }
    // The current theme is kept as the old one before it is overwritten. When no record matched,
    // theme is a null node and the values below are empty strings.
    app_.session.setOldKThematique(app_.session.KThematique());
    app_.session.setKThematique(theme.child_value("KThematique"));
    app_.session.setKCategorie1(theme.child_value("KCategorie1"));
    app_.session.setLCategorie1(theme.child_value("LCategorie1"));
    app_.session.setKCategorie2(theme.child_value("KCategorie2"));
    app_.session.setLCategorie2(theme.child_value("LCategorie2"));
    app_.session.setKCategorie3(theme.child_value("KCategorie3"));
    app_.session.setLCategorie3(theme.child_value("LCategorie3"));
    app_.navigation.gotoEtat(RootState::PrepareTelco);
    // The list is there when the user comes back home.
    if (Element* list = mcActivites.get()) list->setVisible(true);
}

} // namespace pupitre
