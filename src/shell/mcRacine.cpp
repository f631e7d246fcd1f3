/*
 * Runs the panel from start-up to the remotes as a state machine that owns the top-level screens.
 * gotoEtat places the screen of the new state, opens a new entry and calls enter, which starts the
 * work of that state. Loads report to loadDone with the number of their entry, and the last one
 * awaited moves the machine on. Set-up screens go at the next state change, while the home screens
 * stay until sign-in removes them or a method replaces them. The message box stays above them all.
 */
#include "shell/mcRacine.h"

#include "platform/display/TextField.h"
#include "engine/Emetteur.h"
#include "shell/AnswerTriage.h"
#include "shell/Application.h"
#include "shell/MenuModes.h"
#include "shell/RootViews.h"
#include "shell/TextFieldOptions.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {

// Start-up from the local store needs all four; holdsConfiguration and demarrage check the same
// list.
const char* const StartFiles[] = {"msg.xml", "profil.xml", "skin.xml", "monTerminal.xml"};

} // namespace

// The box comes first because addBelowMessage places the other screens relative to it. Its
// callback lets a timed message lead to a state.
mcRacine::mcRacine(Application& app) : Element("mcRacine"), app_(app) {
    MessageUtilisateur = add<mcMessage>(app.platform.loop(), app.platform.fonts(),
                                        [this](RootState state) { gotoEtat(state); });
}

mcRacine::~mcRacine() = default;

// Inserting at the box's own index pushes the box up: with the box at 3, the new element takes 3
// and the box moves to 4.
Element* mcRacine::addBelowMessage(std::unique_ptr<Element> element) {
    auto index = childIndex(MessageUtilisateur).value_or(numChildren());
    return addChildAt(std::move(element), index);
}

// Entering the current state again keeps its screen but starts its work afresh. state_ and the
// entry must be set before enter, which may itself call gotoEtat, as affichageAccueil does, and
// whose loads are checked against both.
void mcRacine::gotoEtat(RootState state) {
    if (state != state_) placeStateScreen(state);
    state_ = state;
    entry_.next();
    enter(state);
}

// ChoixLangue and ChoixMode have no branch: their screens are placed and nothing else starts. The
// headings filled here exist because placeStateScreen ran first.
void mcRacine::enter(RootState state) {
    if (state == RootState::Demarrage) demarrage();
    else if (state == RootState::Connexion) connexion();
    else if (state == RootState::ChoixTerminal) {
        leftRoom_.reset(); // signed in: the room left belongs to the earlier sign-in
        TxtChoixTerminal->setTextContent(app_.globals.getMsg("fTxtChoixTerminal"));
    }
    else if (state == RootState::ChargementProfil) chargementProfil();
    else if (state == RootState::ChargementBDD) chargementBDD();
    else if (state == RootState::ChoixSalle) TxtChoixSalle->setTextContent(app_.globals.getMsg("fTxtChoixSalle"));
    else if (state == RootState::ChargementEmetteur) chargementEmetteur();
    else if (state == RootState::AffichageAccueil) affichageAccueil();
    else if (state == RootState::AffichageModules) affichageModules();
    else if (state == RootState::PrepareTelco) prepareTelco();
}

// The screens of steps 2 to 8 live only while their state is current.
void mcRacine::placeStateScreen(RootState state) {
    for (ElementRef* field : {&clipLangue, &clipConnexion, &clipChoixTerminal, &clipChargement, &clipMode, &clipChoixSalle})
        if (Element* e = field->get()) e->removeFromParent();
    // These are plain pointers, which do not clear themselves when the field goes, so they are set
    // to null by hand.
    for (TextField** heading : {&TxtChoixTerminal, &TxtChoixSalle})
        if (*heading) {
            (*heading)->removeFromParent();
            *heading = nullptr;
        }
    // A screen the build lacks leaves its state without one: the user was told.
    auto place = [&](ElementRef& field, ScreenKey key) {
        // The result is null when no screen could be made, so callers test it before use.
        std::unique_ptr<Element> screen = app_.makeScreen(key);
        field = ElementRef(screen ? addBelowMessage(std::move(screen)) : nullptr);
        return field.get();
    };
    // Made without a text; enter fills it from the message catalogue.
    auto heading = [&](const std::string& name) {
        auto field = makeTextField({.name = name,
                                    .format = {.size = 34, .color = 0xFFFFFF, .align = Align::Center, .bold = true},
                                    .y = 56,
                                    .width = specificDevice::iWidthDevice,
                                    .height = 48,
                                    .passive = true});
        return static_cast<TextField*>(addBelowMessage(std::move(field)));
    };
    if (state == RootState::ChoixLangue) place(clipLangue, ScreenKey::Language);
    else if (state == RootState::Connexion) {
        // Hidden until connexion has the catalogue and has prepared the screen.
        if (Element* screen = place(clipConnexion, ScreenKey::SignIn)) screen->setVisible(false);
        signIn = TypedView<SignInView>(clipConnexion.get());
    } else if (state == RootState::ChoixTerminal) {
        place(clipChoixTerminal, ScreenKey::TerminalChoice);
        TxtChoixTerminal = heading("TxtChoixTerminal");
    } else if (state == RootState::ChargementProfil || state == RootState::ChargementBDD) {
        // Both download states use the same kind of screen, but a change from one to the other
        // replaces it with a new one. It stays hidden until the state's work shows it.
        if (Element* screen = place(clipChargement, ScreenKey::Download)) screen->setVisible(false);
        download = TypedView<DownloadView>(clipChargement.get());
    } else if (state == RootState::ChoixMode) place(clipMode, ScreenKey::Mode);
    else if (state == RootState::ChoixSalle) {
        place(clipChoixSalle, ScreenKey::RoomChoice);
        TxtChoixSalle = heading("TxtChoixSalle");
    }
}

// The field is emptied before the result is tested, so a screen that cannot be made leaves it null
// and a later "if missing" check tries again.
Element* mcRacine::createTopLevel(ElementRef& field, ScreenKey key, double x, double y, bool hidden) {
    std::unique_ptr<Element> screen = app_.makeScreen(key);
    field = ElementRef();
    if (!screen) return nullptr;
    Element* e = addBelowMessage(std::move(screen));
    e->setPosition(x, y);
    if (hidden) e->setVisible(false);
    field = ElementRef(e);
    return e;
}

// Does nothing to the tree when the field is already empty, so callers need not check.
void mcRacine::removeTopLevel(ElementRef& field) {
    if (Element* e = field.get()) e->removeFromParent();
    field = ElementRef();
}

void mcRacine::refreshBanner() {
    if (RefreshableView* view = banner.get()) view->raffraichirSkin("mcFondBandeauH", false);
}

// The message shows for its default 5000 ms, then the box itself moves to Connexion.
void mcRacine::ioErrorHandlerInternet() {
    MessageUtilisateur->afficherMessage(app_.globals.getMsg("MsgErrInternet"), false, RootState::Connexion);
}

// Must be called before the loads start: loadDone ignores a load that is not in the set.
void mcRacine::expectLoads(std::initializer_list<Load> loads) { loadsAwaited_ = loads; }

// With four loads awaited, the first three each shrink the set and return; the fourth empties it
// and moves on. A load reported twice or from an earlier entry changes nothing.
void mcRacine::loadDone(Load load, unsigned entry) {
    if (!entry_.isLatest(entry)) return;
    if (loadsAwaited_.erase(load) == 0 || !loadsAwaited_.empty()) return;
    Globals& g = app_.globals;
    if (state_ == RootState::Demarrage) {
        // A stored salle.xml selects the local configuration and its address; without it the
        // distant site is used.
        bool local = g.existeFichier("salle.xml");
        g.setCfgLocale(local ? "1" : "0");
        g.setSiteURL(local ? g.siteLocal() : g.siteDistant());
        if (returningHome_ && leftRoom_) {
            // Back from a sign-in given up: the room the user left, and its home screen.
            g.setKSalle(leftRoom_->KSalle);
            g.setLSalle(leftRoom_->LSalle);
            g.setRoomLocked(leftRoom_->bRoomLocked);
            // Both are cleared before the state changes, so the return happens once and a later
            // start goes to the room choice.
            returningHome_ = false;
            leftRoom_.reset();
            gotoEtat(RootState::ChargementEmetteur);
            return;
        }
        gotoEtat(RootState::ChoixSalle);
    } else if (state_ == RootState::ChargementEmetteur) {
        gotoEtat(RootState::AffichageAccueil);
    }
}

bool mcRacine::holdsConfiguration() const {
    for (const char* file : StartFiles)
        if (!app_.globals.existeFichier(file)) return false;
    return true;
}

// The held files are read again: a refused sign-in may have left its typed identity in memory.
void mcRacine::cancelSignIn() {
    // Without the four files demarrage would lead to the language choice, so the sign-in screen is
    // kept instead.
    if (!holdsConfiguration()) return;
    // leftRoom_ has a value only if the home screen existed when sign-in began; otherwise this is
    // an ordinary start ending at the room choice.
    returningHome_ = leftRoom_.has_value();
    // Back to the home screen the user left, not a start: no activity opens by itself.
    if (returningHome_) app_.globals.setDemarrage(false);
    gotoEtat(RootState::Demarrage);
}

// Step 1: straight from the local store when it holds the four start files.
void mcRacine::demarrage() {
    expectLoads({Load::Catalogue, Load::Profile, Load::Skin, Load::Terminal});
    Host& host = app_.platform.host();
    host.lockLandscape();
    // demarrage runs again at each return to this state, but the orientation handler must be
    // registered just once.
    if (!orientationWatched_) {
        orientationWatched_ = true;
        host.onOrientationChange(alive_.wrap([this](bool portrait) {
            if (portrait) app_.platform.host().lockLandscape();
        }));
    }
    Globals& g = app_.globals;
    if (!g.matriceXML()) g.setMatriceXML(specificDevice::getMatriceXML());
    if (!g.matriceTUXML()) g.setMatriceTUXML(specificDevice::getMatriceTU());
    // A single missing file sends the user to the language choice. The return matters: the state
    // has already changed, so no reads may be queued for this one.
    for (const char* file : StartFiles)
        if (!g.existeFichier(file)) {
            gotoEtat(RootState::ChoixLangue);
            return;
        }
    // Taken once for the four reads, so that each can tell whether the state has been entered anew
    // or left since.
    unsigned entry = entry_.round();
    // Shared by the four reads: the first unreadable file sends the user to the language choice,
    // and the reads still queued then do nothing.
    auto failed = std::make_shared<bool>(false);
    auto read = [this, entry, failed](const char* file, std::function<void(XmlDocument)> use) {
        // Each file is read in a loop task of its own. Keeping `file` as a pointer works because
        // the names passed are string literals.
        app_.platform.loop().post(alive_.wrap([this, file, entry, failed, use] {
            if (!entry_.isLatest(entry) || *failed) return;
            XmlDocument doc = app_.globals.lectureFichier(file);
            if (!doc) {
                *failed = true;
                gotoEtat(RootState::ChoixLangue);
                return;
            }
            use(doc);
        }));
    };
    read("msg.xml", [this, entry](XmlDocument doc) {
        app_.globals.setFluxMsgXML(doc);
        loadDone(Load::Catalogue, entry);
    });
    read("profil.xml", [this, entry](XmlDocument doc) {
        // The addresses come through a callback, so the entry is checked again there. Capturing
        // doc keeps the document alive while its root element may still be in use.
        app_.globals.lectureProfil(doc->document_element(), alive_.wrap([this, entry, doc](const ProfileAddresses& a) {
            if (!entry_.isLatest(entry)) return;
            app_.applyProfileAddresses(a);
            loadDone(Load::Profile, entry);
        }));
    });
    read("skin.xml", [this, entry](XmlDocument doc) {
        app_.globals.setSkinXML(doc);
        loadDone(Load::Skin, entry);
    });
    read("monTerminal.xml", [this, entry](XmlDocument doc) {
        // The root element is copied into a document of its own, so changes to the terminal
        // settings do not reach the document that was read.
        auto terminal = std::make_shared<pugi::xml_document>();
        terminal->append_copy(doc->document_element());
        app_.globals.setTerminalXML(terminal);
        loadDone(Load::Terminal, entry);
    });
}

// Step 3: the catalogue from the service, then the sign-in screen.
void mcRacine::connexion() {
    Globals& g = app_.globals;
    // Counts as a start again, undoing the false that cancelSignIn may have set.
    g.setDemarrage(true);
    returningHome_ = false;
    // Has to come before the removals below, as clipAccueil is the sign that the user came from a
    // home screen. On a first sign-in nothing is recorded.
    if (clipAccueil) leftRoom_ = LeftRoom{g.KSalle(), g.LSalle(), g.bRoomLocked()};
    app_.requests.getDocument("msg.xml", entry_.current([this](const ServiceAnswer& answer) {
        if (!usableAnswer(app_, answer, {.msg = AnswerRules::Msg::NotChecked})) return;
        app_.globals.ecritureFichier("msg.xml", *answer.document);
        app_.globals.setFluxMsgXML(answer.document);
        // The catalogue is already set when the view is prepared, and the screen appears only
        // after that.
        if (Element* screen = clipConnexion.get()) {
            if (SignInView* view = signIn.get()) view->initEcranConnexion();
            screen->setVisible(true);
        }
    }));
    // The home and remote screens are dropped, so they are made anew for whoever signs in and
    // whichever room is chosen.
    for (ElementRef* field : {&clipFondBandeauH, &clipLogoQOR, &mcBtnAccueil, &clipAccueil, &clipTimerMessages,
                              &clipSequencesDOM, &clipSequencesAV, &clipTelcoIndiv, &clipTelecommandes,
                              &clipTelcoUnique, &clipDomotique, &clipFUTRONIX})
        removeTopLevel(*field);
}

// Step 5: the terminal's skin description, then its pictures.
void mcRacine::chargementProfil() {
    ServiceRequests::Request request{.endpoint = "Skin.php",
                                     .command = "getXMLSkin",
                                     .base = ServiceRequests::Base::SiteDistant,
                                     .identity = ServiceRequests::Identity::MemberAndSkin};
    app_.requests.send(request, entry_.current([this](const ServiceAnswer& answer) {
        if (!usableAnswer(app_, answer, {.msgTarget = RootState::Demarrage})) return;
        Globals& g = app_.globals;
        // Compared before setSkinXML, which would otherwise leave the new version to be compared
        // with itself. With no skin held, the old version is empty and a numbered answer asks for
        // the pictures. A flag that is already set stays set.
        if (!g.bChargerSkin()) {
            std::string held = g.skinXML() ? g.skinXML()->document_element().child_value("Version") : "";
            g.setChargerSkin(held != answer.root().child_value("Version"));
        }
        g.setSkinXML(answer.document);
        g.ecritureFichier("skin.xml", *answer.document);
        // The pictures are fetched after the new description has been set and stored.
        if (Element* screen = clipChargement.get()) {
            screen->setVisible(true);
            if (DownloadView* view = download.get()) view->getConfig("getImages", "ChargementSkinEnCours");
        }
    }));
}

// Step 7: the whole configuration into the local store.
void mcRacine::chargementBDD() {
    if (Element* screen = clipChargement.get()) {
        screen->setVisible(true);
        if (DownloadView* view = download.get()) view->getConfig("envoyerCfg", "ChargementProfilEnCours");
    }
}

// Step 9: the three device lists and the member's equipment, in parallel.
void mcRacine::chargementEmetteur() {
    // Set before the requests go out, so that no answer can arrive unexpected.
    expectLoads({Load::IrTransList, Load::GlobalCacheList, Load::HueList, Load::Equipment});
    struct ListLoad {
        Load step;
        const char* file;
        const char* endpoint;
        const char* command;
        const char* type;
    };
    // The three device lists share an endpoint and command and differ by their Type key; the
    // equipment has a null type and is sent without that key.
    static const ListLoad loads[] = {
        {Load::IrTransList, "irtrans.xml", "IRTrans.php", "getSome", "6"},
        {Load::GlobalCacheList, "globalc.xml", "IRTrans.php", "getSome", "7,20,21"},
        {Load::HueList, "hue.xml", "IRTrans.php", "getSome", "26"},
        {Load::Equipment, "monMateriel.xml", "Membre.php", "fgetMonMateriel", nullptr},
    };
    unsigned entry = entry_.round();
    // Shared by the four callbacks. The first failed answer is shown and sets it, and later
    // failures are then ignored.
    auto reported = std::make_shared<bool>(false);
    for (const ListLoad& load : loads) {
        ServiceRequests::Request request{.endpoint = load.endpoint, .command = load.command, .localFile = load.file};
        if (load.type) request.keys.emplace_back("Type", load.type);
        app_.requests.send(request, entry_.current([this, load, entry, reported](const ServiceAnswer& answer) {
            // One network error is reported for the four lists.
            AnswerRules::Failure failure = *reported ? AnswerRules::Failure::Ignore : AnswerRules::Failure::ShowNetworkError;
            *reported = *reported || !answer.ok;
            // An unusable answer never reaches loadDone, so its load stays awaited and this entry
            // does not move on to the home screen.
            if (!usableAnswer(app_, answer, {.failure = failure, .msg = AnswerRules::Msg::NotChecked})) return;
            keepLoaded(load.step, answer.document);
            loadDone(load.step, entry);
        }));
    }
}

// Handles just the loads of chargementEmetteur. Those of demarrage are stored by its own read
// callbacks and would fall to the default.
void mcRacine::keepLoaded(Load load, XmlDocument document) {
    using List = Emetteur::DeviceList;
    switch (load) {
    case Load::IrTransList: app_.emetteur.setDeviceList(List::IrTrans, std::move(document)); break;
    case Load::GlobalCacheList: app_.emetteur.setDeviceList(List::GlobalCache, std::move(document)); break;
    case Load::HueList: app_.emetteur.setDeviceList(List::Hue, std::move(document)); break;
    case Load::Equipment: app_.globals.setMonMateriel(std::move(document)); break;
    default: break;
    }
}

// Step 10, then 11.
void mcRacine::affichageAccueil() {
    Globals& g = app_.globals;
    // The terminal chosen since start-up may dim after a delay of its own.
    app_.screenSaver.restart();
    // The screen kind and activity are cleared before the banner is made or refreshed, because a
    // skinned background depends on both.
    app_.navigation.setTypeEcran("");
    g.setKThematique("");
    if (!clipFondBandeauH) createTopLevel(clipFondBandeauH, ScreenKey::Banner, 0, 0, false, banner);
    else refreshBanner();
    if (!g.MasquerLogo() && !clipLogoQOR)
        createTopLevel(clipLogoQOR, ScreenKey::Logo, specificDevice::iPosXLogo, specificDevice::iPosYLogo);
    // Moves on at once: this state prepares the banner and logo, and the panel comes to rest in
    // AffichageModules.
    gotoEtat(RootState::AffichageModules);
}

// Runs at each return home, so a screen is made only if it is missing. The groups, scenes and
// individual remote are made hidden, ready to be shown on demand.
void mcRacine::affichageModules() {
    Globals& g = app_.globals;
    using sd = specificDevice;
    if (!clipTimerMessages)
        createTopLevel(clipTimerMessages, ScreenKey::MessageTimer, sd::iPosXTimerMessagerie, sd::iPosYTimerMessagerie, false,
                       statusBar);
    if (g.MenuDom() != MenuDomModes::None && !clipSequencesDOM)
        createTopLevel(clipSequencesDOM, ScreenKey::DomMenu, sd::iPosXMenuDom, sd::iPosYMenuDom, false, domMenu,
                       domRoomChange);
    if (!clipSequencesAV)
        createTopLevel(clipSequencesAV, ScreenKey::AvMenu, sd::iPosXMenuAV, sd::iPosYMenuAV, false, avMenu, avRoomChange);
    if (!clipDomotique) createTopLevel(clipDomotique, ScreenKey::ModuleGroups, 0, sd::iPosYmcKCategorie, true, groups);
    if (!clipFUTRONIX) createTopLevel(clipFUTRONIX, ScreenKey::Scenes, 0, sd::iPosYmcKCategorie, true, scenes);
    if (!clipTelcoIndiv) createTopLevel(clipTelcoIndiv, ScreenKey::IndividualRemote, 0, sd::iPosYmcKCategorie, true);
    // A home screen that was kept is hidden by prepareTelco, so it has to be shown again here; a
    // new one is created visible.
    if (!clipAccueil) {
        createTopLevel(clipAccueil, ScreenKey::Home, 0, sd::iPosYmcKCategorie, false, home);
    } else if (FrontScreen* screen = home.get()) {
        screen->afficher(true);
    }
    app_.navigation.setFront(clipAccueil);
}

void mcRacine::showHomeButton(bool visible) {
    using sd = specificDevice;
    // The button is made at the first request to show it, and its handler is attached only then,
    // so one tap goes home once. Asking to hide a button that does not exist does nothing.
    if (!mcBtnAccueil && visible) {
        if (Element* button = createTopLevel(mcBtnAccueil, ScreenKey::HomeButton, sd::iPosXBtnAccueil, sd::iPosYBtnAccueil))
            button->on(EventType::Release, [this](Event&) { gotoAccueil(); });
    } else if (Element* button = mcBtnAccueil.get()) {
        button->setVisible(visible);
    }
}

// Step 12, then the unlabelled step 13.
void mcRacine::prepareTelco() {
    // Set before afficheTelco refreshes the banner: personal backgrounds per activity or page are
    // used only while the screen kind is "AV".
    app_.navigation.setTypeEcran("AV");
    if (FrontScreen* screen = home.get()) screen->masquer();
    afficheTelco();
}

void mcRacine::afficheTelco() {
    Globals& g = app_.globals;
    using sd = specificDevice;
    showHomeButton(true);
    if (g.AfficherSalle())
        if (StatusBarView* bar = statusBar.get()) bar->setTxtSalle(g.LSalle());
    if (AvMenuView* bar = avMenu.get()) bar->getExistanceSequences();
    // The multi-remote screen is rebuilt at each call. The single remote is kept once made and
    // just reloads its sources and destinations through chargeSrcDest.
    if (g.MenuAV() == MenuAVModes::MultiRemote) {
        removeTopLevel(clipTelecommandes);
        createTopLevel(clipTelecommandes, ScreenKey::MultiRemote, 0, sd::iPosYmcKCategorie);
        app_.navigation.setFront(clipTelecommandes);
    } else {
        if (!clipTelcoUnique)
            createTopLevel(clipTelcoUnique, ScreenKey::SingleRemote, 0, sd::iPosYmcKCategorie, false, singleRemote,
                           singleRemoteReload);
        else if (SingleRemoteView* view = singleRemoteReload.get()) view->chargeSrcDest();
        app_.navigation.setFront(clipTelcoUnique);
    }
    if (Element* current = app_.navigation.ModuleCourant().get()) current->setPosition(0, sd::iPosYmcKCategorie);
    // Done last, when the screen kind and the front screen are already those of the remote.
    refreshBanner();
}

// Undoes what afficheTelco and the menus have opened, then enters the home state, which recreates
// whatever was removed here and belongs on the home screen.
void mcRacine::gotoAccueil() {
    Globals& g = app_.globals;
    // Going home closes the editing lock again.
    app_.editingLock.lock();
    if (AvMenuView* bar = avMenu.get()) {
        bar->selTitre();
        bar->masqueSequences();
    }
    // The room name stays on the status bar only when it is displayed and the room is locked; in
    // the other cases it is cleared.
    if (!(g.AfficherSalle() && g.bRoomLocked()))
        if (StatusBarView* bar = statusBar.get()) bar->setTxtSalle("");
    removeTopLevel(clipTelecommandes);
    // The single remote is hidden, not removed, so the next afficheTelco can reload it. The
    // individual remote is removed, and affichageModules makes a new hidden one.
    if (FrontScreen* single = singleRemote.get()) single->masquer();
    removeTopLevel(clipTelcoIndiv);
    if (DomMenuView* bar = domMenu.get()) bar->deSelTitre();
    if (FrontScreen* screen = scenes.get()) screen->masquer();
    if (FrontScreen* screen = groups.get()) screen->masquer();
    if (Element* button = mcBtnAccueil.get()) button->setVisible(false);
    // The banner is refreshed on entering "AffichageAccueil", once the activity and the screen
    // kind are cleared: it then shows the home banner, not the activity's personal background.
    gotoEtat(RootState::AffichageAccueil);
}

} // namespace pupitre
