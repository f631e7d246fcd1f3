#include "shell/mcRacine.h"

#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/RootViews.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {

const char* const StartFiles[] = {"msg.xml", "profil.xml", "skin.xml", "monTerminal.xml"};

template <class View>
View* as(const ElementRef& ref) {
    return dynamic_cast<View*>(ref.get());
}

} // namespace

const std::vector<std::string>& mcRacine::states() {
    static const std::vector<std::string> names = {
        "Demarrage",  "ChoixLangue",   "Connexion",          "ChoixTerminal",    "ChargementProfil",
        "ChoixMode",  "ChargementBDD", "ChoixSalle",         "ChargementEmetteur", "AffichageAccueil",
        "AffichageModules", "PrepareTelco"};
    return names;
}

mcRacine::mcRacine(Application& app) : Element("mcRacine"), app_(app) {
    MessageUtilisateur = add<mcMessage>(app.platform.loop(), app.platform.fonts(),
                                        [this](const std::string& state) { gotoEtat(state); });
}

mcRacine::~mcRacine() = default;

Element* mcRacine::addBelowMessage(std::unique_ptr<Element> element) {
    auto index = childIndex(MessageUtilisateur).value_or(numChildren());
    return addChildAt(std::move(element), index);
}

void mcRacine::gotoEtat(const std::string& state) {
    if (state != state_) placeStateScreen(state);
    state_ = state;
    ++generation_;
    enter(state);
}

void mcRacine::enter(const std::string& state) {
    if (state == "Demarrage") demarrage();
    else if (state == "Connexion") connexion();
    else if (state == "ChoixTerminal") TxtChoixTerminal->setTextContent(app_.globals.getMsg("fTxtChoixTerminal"));
    else if (state == "ChargementProfil") chargementProfil();
    else if (state == "ChargementBDD") chargementBDD();
    else if (state == "ChoixSalle") TxtChoixSalle->setTextContent(app_.globals.getMsg("fTxtChoixSalle"));
    else if (state == "ChargementEmetteur") chargementEmetteur();
    else if (state == "AffichageAccueil") affichageAccueil();
    else if (state == "AffichageModules") affichageModules();
    else if (state == "PrepareTelco") prepareTelco();
}

// The screens of steps 2 to 8 live only while their state is current.
void mcRacine::placeStateScreen(const std::string& state) {
    for (ElementRef* field : {&clipLangue, &clipConnexion, &clipChoixTerminal, &clipChargement, &clipMode, &clipChoixSalle})
        if (Element* e = field->get()) e->removeFromParent();
    for (TextField** heading : {&TxtChoixTerminal, &TxtChoixSalle})
        if (*heading) {
            (*heading)->removeFromParent();
            *heading = nullptr;
        }
    auto place = [&](ElementRef& field, const std::string& name) {
        field = ElementRef(addBelowMessage(app_.makeScreen(name)));
        return field.get();
    };
    auto heading = [&](const std::string& name) {
        auto field = std::make_unique<TextField>(name);
        TextFormat format;
        format.size = 34;
        format.color = 0xFFFFFF;
        format.align = Align::Center;
        format.bold = true;
        field->setFormat(format);
        field->setSize(specificDevice::iWidthDevice, 48);
        field->setPosition(0, 56);
        field->setPointerTransparent(true);
        return static_cast<TextField*>(addBelowMessage(std::move(field)));
    };
    if (state == "ChoixLangue") place(clipLangue, "clipLangue");
    else if (state == "Connexion") place(clipConnexion, "clipConnexion")->setVisible(false);
    else if (state == "ChoixTerminal") {
        place(clipChoixTerminal, "clipChoixTerminal");
        TxtChoixTerminal = heading("TxtChoixTerminal");
    } else if (state == "ChargementProfil" || state == "ChargementBDD")
        place(clipChargement, "clipChargement")->setVisible(false);
    else if (state == "ChoixMode") place(clipMode, "clipMode");
    else if (state == "ChoixSalle") {
        place(clipChoixSalle, "clipChoixSalle");
        TxtChoixSalle = heading("TxtChoixSalle");
    }
}

Element* mcRacine::createTopLevel(ElementRef& field, const std::string& name, double x, double y, bool hidden) {
    Element* e = addBelowMessage(app_.makeScreen(name));
    e->setPosition(x, y);
    if (hidden) e->setVisible(false);
    field = ElementRef(e);
    return e;
}

void mcRacine::removeTopLevel(ElementRef& field) {
    if (Element* e = field.get()) e->removeFromParent();
    field = ElementRef();
}

FrontScreen* mcRacine::front(ElementRef& field) const { return dynamic_cast<FrontScreen*>(field.get()); }

void mcRacine::refreshBanner() {
    if (auto* banner = as<RefreshableView>(clipFondBandeauH)) banner->raffraichirSkin("mcFondBandeauH", false);
}

void mcRacine::ioErrorHandlerInternet() {
    MessageUtilisateur->afficherMessage(app_.globals.getMsg("MsgErrInternet"), false, "Connexion");
}

void mcRacine::showServiceMessage(const ServiceAnswer& answer, const std::string& target) {
    MessageUtilisateur->afficherMessage(app_.globals.getMsg(answer.msgKey()), false, target);
}

bool mcRacine::reponseUtilisable(const ServiceAnswer& answer, const std::string& msgTarget) {
    if (!answer.ok) {
        ioErrorHandlerInternet();
        return false;
    }
    if (answer.hasMsg()) {
        showServiceMessage(answer, msgTarget);
        return false;
    }
    return true;
}

void mcRacine::addLoadBit(int bit, unsigned generation) {
    if (generation != generation_) return;
    EtapeChargement += bit;
    if (EtapeChargement != 30) return;
    Globals& g = app_.globals;
    if (state_ == "Demarrage") {
        bool local = g.existeFichier("salle.xml");
        g.CfgLocale = local ? "1" : "0";
        g.siteURL = local ? g.siteLocal : g.siteDistant();
        gotoEtat("ChoixSalle");
    } else if (state_ == "ChargementEmetteur") {
        gotoEtat("AffichageAccueil");
    }
}

// Step 1: straight from the local store when it holds the four start files.
void mcRacine::demarrage() {
    EtapeChargement = 0;
    Host& host = app_.platform.host();
    host.lockLandscape();
    if (!orientationWatched_) {
        orientationWatched_ = true;
        host.onOrientationChange(alive_.wrap([this](bool portrait) {
            if (portrait) app_.platform.host().lockLandscape();
        }));
    }
    Globals& g = app_.globals;
    if (!g.matriceXML) g.matriceXML = specificDevice::getMatriceXML();
    if (!g.matriceTUXML) g.matriceTUXML = specificDevice::getMatriceTU();
    for (const char* file : StartFiles)
        if (!g.existeFichier(file)) {
            gotoEtat("ChoixLangue");
            return;
        }
    unsigned generation = generation_;
    auto failed = std::make_shared<bool>(false);
    auto read = [this, generation, failed](const char* file, std::function<void(XmlDocument)> use) {
        app_.platform.loop().post(alive_.wrap([this, file, generation, failed, use] {
            if (generation != generation_ || *failed) return;
            XmlDocument doc = app_.globals.lectureFichier(file);
            if (!doc) {
                *failed = true;
                gotoEtat("ChoixLangue");
                return;
            }
            use(doc);
        }));
    };
    read("msg.xml", [this, generation](XmlDocument doc) {
        app_.globals.fluxMsgXML = doc;
        addLoadBit(2, generation);
    });
    read("profil.xml", [this, generation](XmlDocument doc) {
        app_.globals.lectureProfil(doc->document_element(), alive_.wrap([this, generation, doc](const ProfileAddresses& a) {
            if (generation != generation_) return;
            app_.applyProfileAddresses(a);
            addLoadBit(4, generation);
        }));
    });
    read("skin.xml", [this, generation](XmlDocument doc) {
        app_.globals.skinXML = doc;
        addLoadBit(8, generation);
    });
    read("monTerminal.xml", [this, generation](XmlDocument doc) {
        auto terminal = std::make_shared<pugi::xml_document>();
        terminal->append_copy(doc->document_element());
        app_.globals.TerminalXML = terminal;
        addLoadBit(16, generation);
    });
}

// Step 3: the catalogue from the service, then the sign-in screen.
void mcRacine::connexion() {
    Globals& g = app_.globals;
    g.bDemarrage = true;
    unsigned generation = generation_;
    app_.requests.getDocument("msg.xml", alive_.wrap([this, generation](const ServiceAnswer& answer) {
        if (generation != generation_) return;
        if (!answer.ok) {
            ioErrorHandlerInternet();
            return;
        }
        app_.globals.ecritureFichier("msg.xml", *answer.document);
        app_.globals.fluxMsgXML = answer.document;
        if (Element* screen = clipConnexion.get()) {
            if (auto* view = dynamic_cast<SignInView*>(screen)) view->initEcranConnexion();
            screen->setVisible(true);
        }
    }));
    for (ElementRef* field : {&clipFondBandeauH, &clipLogoQOR, &mcBtnAccueil, &clipAccueil, &clipTimerMessages,
                              &clipSequencesDOM, &clipSequencesAV, &clipTelcoIndiv, &clipTelecommandes,
                              &clipTelcoUnique, &clipDomotique, &clipFUTRONIX})
        removeTopLevel(*field);
}

// Step 5: the terminal's skin description, then its pictures.
void mcRacine::chargementProfil() {
    ServiceRequests::Request request{"Skin.php", "getXMLSkin"};
    request.base = ServiceRequests::Base::SiteDistant;
    request.identity = ServiceRequests::Identity::MemberAndSkin;
    unsigned generation = generation_;
    app_.requests.send(request, alive_.wrap([this, generation](const ServiceAnswer& answer) {
        if (generation != generation_ || !reponseUtilisable(answer, "Demarrage")) return;
        Globals& g = app_.globals;
        if (!g.bChargerSkin) {
            std::string held = g.skinXML ? g.skinXML->document_element().child_value("Version") : "";
            g.bChargerSkin = held != answer.root().child_value("Version");
        }
        g.skinXML = answer.document;
        g.ecritureFichier("skin.xml", *answer.document);
        if (Element* screen = clipChargement.get()) {
            screen->setVisible(true);
            if (auto* view = dynamic_cast<DownloadView*>(screen)) view->getConfig("getImages", "ChargementSkinEnCours");
        }
    }));
}

// Step 7: the whole configuration into the local store.
void mcRacine::chargementBDD() {
    if (Element* screen = clipChargement.get()) {
        screen->setVisible(true);
        if (auto* view = dynamic_cast<DownloadView*>(screen)) view->getConfig("envoyerCfg", "ChargementProfilEnCours");
    }
}

// Step 9: the three device lists and the member's equipment, in parallel.
void mcRacine::chargementEmetteur() {
    EtapeChargement = 0;
    struct Load {
        int bit;
        const char* list;
        const char* file;
        const char* endpoint;
        const char* command;
        const char* type;
    };
    static const Load loads[] = {
        {2, "ListeIRTrans", "irtrans.xml", "IRTrans.php", "getSome", "6"},
        {4, "ListeGlobalC", "globalc.xml", "IRTrans.php", "getSome", "7,20,21"},
        {8, "ListeHUE", "hue.xml", "IRTrans.php", "getSome", "26"},
        {16, "monMateriel", "monMateriel.xml", "Membre.php", "fgetMonMateriel", nullptr},
    };
    unsigned generation = generation_;
    auto reported = std::make_shared<bool>(false);
    for (const Load& load : loads) {
        ServiceRequests::Request request{load.endpoint, load.command};
        if (load.type) request.keys.emplace_back("Type", load.type);
        request.localFile = load.file;
        app_.requests.send(request, alive_.wrap([this, load, generation, reported](const ServiceAnswer& answer) {
            if (generation != generation_) return;
            if (!answer.ok) {
                if (!*reported) ioErrorHandlerInternet();
                *reported = true;
                return;
            }
            app_.setDeviceList(load.list, answer.document);
            addLoadBit(load.bit, generation);
        }));
    }
}

// Step 10, then 11.
void mcRacine::affichageAccueil() {
    Globals& g = app_.globals;
    g.TypeEcran = "";
    g.KThematique = "";
    if (!clipFondBandeauH) createTopLevel(clipFondBandeauH, "clipFondBandeauH", 0, 0);
    if (!g.MasquerLogo() && !clipLogoQOR)
        createTopLevel(clipLogoQOR, "clipLogoQOR", specificDevice::iPosXLogo, specificDevice::iPosYLogo);
    gotoEtat("AffichageModules");
}

void mcRacine::affichageModules() {
    Globals& g = app_.globals;
    using sd = specificDevice;
    if (!clipTimerMessages)
        createTopLevel(clipTimerMessages, "clipTimerMessages", sd::iPosXTimerMessagerie, sd::iPosYTimerMessagerie);
    if (g.MenuDom() != "4" && !clipSequencesDOM)
        createTopLevel(clipSequencesDOM, "clipSequencesDOM", sd::iPosXMenuDom, sd::iPosYMenuDom);
    if (!clipSequencesAV) createTopLevel(clipSequencesAV, "clipSequencesAV", sd::iPosXMenuAV, sd::iPosYMenuAV);
    if (!clipDomotique) createTopLevel(clipDomotique, "clipDomotique", 0, sd::iPosYmcKCategorie, true);
    if (!clipFUTRONIX) createTopLevel(clipFUTRONIX, "clipFUTRONIX", 0, sd::iPosYmcKCategorie, true);
    if (!clipTelcoIndiv) createTopLevel(clipTelcoIndiv, "clipTelcoIndiv", 0, sd::iPosYmcKCategorie, true);
    if (!clipAccueil) {
        createTopLevel(clipAccueil, "clipAccueil", 0, sd::iPosYmcKCategorie);
    } else if (FrontScreen* home = front(clipAccueil)) {
        home->afficher(true);
    }
    g.ModuleCourant = clipAccueil;
}

// Step 12, then the unlabelled step 13.
void mcRacine::prepareTelco() {
    app_.globals.TypeEcran = "AV";
    if (FrontScreen* home = front(clipAccueil)) home->masquer();
    afficheTelco();
}

void mcRacine::afficheTelco() {
    Globals& g = app_.globals;
    using sd = specificDevice;
    if (!mcBtnAccueil) {
        Element* button = createTopLevel(mcBtnAccueil, "mcBtnAccueil", sd::iPosXBtnAccueil, sd::iPosYBtnAccueil);
        button->on(EventType::Release, [this](Event&) { gotoAccueil(); });
    } else {
        mcBtnAccueil->setVisible(true);
    }
    if (g.AfficherSalle())
        if (auto* bar = as<StatusBarView>(clipTimerMessages)) bar->setTxtSalle(g.LSalle);
    if (auto* bar = as<AvMenuView>(clipSequencesAV)) bar->getExistanceSequences();
    if (g.MenuAV() == "1") {
        removeTopLevel(clipTelecommandes);
        createTopLevel(clipTelecommandes, "clipTelecommandes", 0, sd::iPosYmcKCategorie);
        g.ModuleCourant = clipTelecommandes;
    } else {
        if (!clipTelcoUnique) createTopLevel(clipTelcoUnique, "clipTelcoUnique", 0, sd::iPosYmcKCategorie);
        else if (auto* view = as<SingleRemoteView>(clipTelcoUnique)) view->chargeSrcDest();
        g.ModuleCourant = clipTelcoUnique;
    }
    if (Element* current = g.ModuleCourant.get()) current->setPosition(0, sd::iPosYmcKCategorie);
    refreshBanner();
}

void mcRacine::gotoAccueil() {
    Globals& g = app_.globals;
    if (auto* bar = as<AvMenuView>(clipSequencesAV)) {
        bar->selTitre();
        bar->masqueSequences();
    }
    if (!(g.AfficherSalle() && g.bRoomLocked))
        if (auto* bar = as<StatusBarView>(clipTimerMessages)) bar->setTxtSalle("");
    removeTopLevel(clipTelecommandes);
    if (FrontScreen* single = front(clipTelcoUnique)) single->masquer();
    removeTopLevel(clipTelcoIndiv);
    if (auto* bar = as<DomMenuView>(clipSequencesDOM)) bar->deSelTitre();
    if (FrontScreen* scenes = front(clipFUTRONIX)) scenes->masquer();
    if (FrontScreen* groups = front(clipDomotique)) groups->masquer();
    refreshBanner();
    if (Element* button = mcBtnAccueil.get()) button->setVisible(false);
    gotoEtat("AffichageAccueil");
}

} // namespace pupitre
