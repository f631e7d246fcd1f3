/*
 * Drives the root screen through its states with a simulated platform: start from held files, room
 * choice, device lists, home, remotes, sign-in and skin download. Most tests store files, start
 * the panel, run the pending work, then request a state and answer or fail the HTTP requests it
 * opens. Screens are replaced by recorders that share one log, so the order of the root's calls
 * can be compared exactly. Timed messages are passed by advancing the loop by 5000 ms.
 */
#include "TestPlatform.h"
#include "engine/Emetteur.h"
#include "platform/display/TextField.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/RootViews.h"
#include "shell/mcBoutonInterface.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include "support/EngineProbe.h"

using namespace pupitre;

namespace {

const char* Catalogue = R"(<Messages><Msg nom="MsgErrInternet" langue="fr">Réseau absent</Msg>
<Msg nom="MsgErrSkin" langue="fr">Skin refusé</Msg><Msg nom="fTxtChoixSalle" langue="fr">Choisissez</Msg></Messages>)";

// A screen that records what the root asks of it.
struct RecordingScreen : FrontScreen, SignInView, DownloadView, SingleRemoteView, AvMenuView, AvRoomChangeView,
                         StatusBarView, DomMenuView, DomRoomChangeView {
    // One type implements all the view interfaces so that it can stand for any of the screens. The
    // log is held by reference and shared, so calls to different screens appear in the order they
    // were made, each prefixed with the screen's name.
    explicit RecordingScreen(std::string name, std::vector<std::string>& log) : FrontScreen(name), log(log) {}
    void afficher(bool) override { log.push_back(name() + ".afficher"); }
    void masquer() override { log.push_back(name() + ".masquer"); }
    void initEcranConnexion() override { log.push_back(name() + ".initEcranConnexion"); }
    void getConfig(const std::string& c, const std::string& k) override { log.push_back(name() + ".getConfig " + c + " " + k); }
    void chargeSrcDest() override { log.push_back(name() + ".chargeSrcDest"); }
    void getExistanceSequences() override { log.push_back(name() + ".getExistanceSequences"); }
    void selTitre() override { log.push_back(name() + ".selTitre"); }
    void masqueSequences() override { log.push_back(name() + ".masqueSequences"); }
    void setTxtSalle(const std::string& t) override { log.push_back(name() + ".setTxtSalle " + t); }
    // This and the other empty overrides leave no entry, so the exact log comparisons do not
    // depend on them.
    void removeTimer() override {}
    void messagesChanged() override {}
    void deSelTitre() override { log.push_back(name() + ".deSelTitre"); }
    void surChangementDeSalle() override {}
    void chargeSequenceDom() override {}
    std::vector<std::string>& log;
};

} // namespace

class Root : public ::testing::Test {
protected:
    void SetUp() override {
        // The root alone: the set-up screens are placeholders or recorders here.
        for (ScreenKey key : {ScreenKey::Language, ScreenKey::TerminalChoice, ScreenKey::Mode, ScreenKey::RoomChoice})
            app.screenMakers.standIn(key);
        // The makers must be in place before the panel starts, since the root creates its screens
        // through them. The key is captured by value because each maker runs long after this loop
        // has ended.
        for (ScreenKey key : {ScreenKey::SignIn, ScreenKey::Download, ScreenKey::SingleRemote, ScreenKey::AvMenu,
                              ScreenKey::MessageTimer, ScreenKey::DomMenu, ScreenKey::Home, ScreenKey::MultiRemote})
            app.screenMakers.add(key, [this, key](ScreenContext&) {
                return std::make_unique<RecordingScreen>(std::string(screenName(key)), log);
            });
    }
    // The first four files are what a start needs. The room list is optional and decides the mode:
    // with it the panel works from local files, without it online.
    void storeStartFiles(bool withRooms) {
        auto& s = platform.storageImpl;
        s.write("msg.xml", Catalogue);
        s.write("profil.xml", "<Membre><KMembre>12</KMembre><Pseudo>marie</Pseudo><Langue>fr</Langue>"
                              "<ZIBASEIP>10.1.1.1</ZIBASEIP></Membre>");
        s.write("skin.xml", "<Skin><Version>3</Version></Skin>");
        s.write("monTerminal.xml", "<Terminal><KElement>5</KElement><MenuAV>3</MenuAV><AffSalle>1</AffSalle></Terminal>");
        if (withRooms) s.write("salle.xml", "<Salles/>");
    }
    mcRacine& root() { return *app.root; }
    std::string state() { return std::string(rootStateName(app.root->currentState())); }
    // Each part picks an open request by a piece of its URL, and the order given is the order in
    // which the answers arrive. A failed assertion leaves only this helper, so the calling test
    // still goes on.
    void answerDeviceLists(const std::vector<std::string>& order) {
        for (const auto& part : order) ASSERT_TRUE(platform.httpImpl.answer(part, "<Liste/>")) << part;
    }
    // Leaves the room list out so that the device lists are requested over HTTP, and stops with
    // those requests open and unanswered.
    void reachDeviceLists() {
        storeStartFiles(false);
        app.start();
        platform.loopImpl.runPending();
        ASSERT_EQ(state(), "ChoixSalle");
        root().gotoEtat(RootState::ChargementEmetteur);
    }

    // The platform is declared before the panel because the panel is built from it and must be
    // destroyed first.
    test::TestPlatform platform;
    Panel app{platform, ApplicationSettings{"http://service/app/"}};
    std::vector<std::string> log;
};

TEST_F(Root, LocalStartWithRoomListGoesToRoomChoiceInLocalMode) {
    storeStartFiles(true);
    app.start();
    // Starting only queues the work: the files are read when the loop runs, so the state has not
    // moved yet.
    EXPECT_EQ(state(), "Demarrage");
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixSalle");
    EXPECT_TRUE(app.globals.bDemarrage()) << "a start from the held files";
    EXPECT_EQ(app.globals.CfgLocale(), "1");
    EXPECT_EQ(app.globals.siteURL(), app.globals.siteLocal());
    EXPECT_EQ(app.globals.KMembre(), "12");
    EXPECT_EQ(app.globals.KTerminal(), "5");
    EXPECT_EQ(app.emetteur.ZIBASEIP, "10.1.1.1") << "the profile's addresses reach the engine";
    EXPECT_EQ(app.globals.getMsg("fTxtChoixSalle"), "Choisissez");
    EXPECT_EQ(root().TxtChoixSalle->textContent(), "Choisissez");
    EXPECT_EQ(platform.httpImpl.count(), 0u) << "nothing is downloaded on this path";
    // Neither document has a file among those stored, yet both must be non-null after the start.
    EXPECT_TRUE(app.globals.matriceXML() && app.globals.matriceTUXML());
}

TEST_F(Root, LocalStartWithoutRoomListWorksOnline) {
    storeStartFiles(false);
    app.start();
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixSalle");
    EXPECT_TRUE(app.globals.bDemarrage()) << "a start from the held files";
    EXPECT_EQ(app.globals.CfgLocale(), "0");
    EXPECT_EQ(app.globals.siteURL(), "http://service/app/");
}

// Signing in again from the home screen may be given up: the held configuration is read again
// (a refused attempt's typed identity does not stay) and the home screen of the room left returns.
TEST_F(Root, SignInGivenUpReturnsToTheHomeScreenOfTheRoomLeft) {
    reachDeviceLists();
    answerDeviceLists({"fgetMonMateriel", "Type=26", "Type=6", "Type=7"});
    ASSERT_EQ(state(), "AffichageModules");
    // Leaving home for the sign-in must remember this room, as the checks after cancelSignIn
    // expect both values back.
    app.globals.setKSalle("3");
    app.globals.setLSalle("Chambre");
    root().gotoEtat(RootState::Connexion);
    EXPECT_FALSE(root().clipAccueil);
    app.globals.setKMembre("99"); // as a refused sign-in leaves it
    EXPECT_TRUE(root().holdsConfiguration());
    root().cancelSignIn();
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChargementEmetteur") << "no room choice: the room left";
    EXPECT_EQ(app.globals.KMembre(), "12");
    EXPECT_EQ(app.globals.KSalle(), "3");
    EXPECT_EQ(app.globals.LSalle(), "Chambre");
    // Returning home goes through the loading state again, so the four lists are requested and
    // answered a second time.
    answerDeviceLists({"fgetMonMateriel", "Type=26", "Type=6", "Type=7"});
    EXPECT_EQ(state(), "AffichageModules");
    EXPECT_TRUE(root().clipAccueil);
    EXPECT_FALSE(app.globals.bDemarrage()) << "back home is no start: no activity opens by itself";

    // Reached without a home screen, the sign-in given up starts from the held files.
    root().gotoEtat(RootState::Connexion);
    root().gotoEtat(RootState::ChoixTerminal); // a sign-in that succeeded forgets the room left
    root().gotoEtat(RootState::Connexion);
    root().cancelSignIn();
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixSalle");
    EXPECT_TRUE(app.globals.bDemarrage()) << "a start from the held files";

    // With one of the four start files gone there is no complete configuration, and cancelSignIn
    // leaves the state as it is.
    platform.storageImpl.remove("skin.xml");
    root().gotoEtat(RootState::Connexion);
    EXPECT_FALSE(root().holdsConfiguration());
    root().cancelSignIn();
    EXPECT_EQ(state(), "Connexion") << "nothing held to go back to";
}

TEST_F(Root, ThreeOfTheFourStartFilesLeadToTheLanguageChoice) {
    for (const char* missing : {"msg.xml", "profil.xml", "skin.xml", "monTerminal.xml"}) {
        test::TestPlatform p;
        Panel a{p, ApplicationSettings{"http://service/app/"}};
        // This writes to the fixture's storage, which is then copied whole into the local platform
        // before one file is removed. Each round therefore has its own platform and panel and
        // lacks exactly one file.
        storeStartFiles(false);
        p.storageImpl = platform.storageImpl;
        p.storageImpl.remove(missing);
        a.start();
        p.loopImpl.runPending();
        EXPECT_EQ(a.root->currentState(), RootState::ChoixLangue) << "without " << missing;
        EXPECT_TRUE(a.root->clipLangue) << missing;
    }
}

TEST_F(Root, AMalformedStartFileLeadsToTheLanguageChoice) {
    storeStartFiles(false);
    // The file is present but its XML is cut off, so being there is not enough: it also has to
    // parse.
    platform.storageImpl.write("skin.xml", "<Skin><Version>");
    app.start();
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixLangue");
}

TEST_F(Root, DeviceListsCompleteInAnyOrder) {
    reachDeviceLists();
    ASSERT_EQ(platform.httpImpl.openCount(), 4u);
    // The URL is built from the held files: the member, name and language from the profile, 5 from
    // the terminal file. MDP is empty because no password was stored. findOpen gives -1 when no
    // open request matches.
    EXPECT_NE(platform.httpImpl.findOpen("IRTrans.php?Cmde=getSome&KMembre=12&Pseudo=marie&MDP=&Langue=fr&KSalle=1&KSkin=&KTerminal=5&Type=6&var="), -1);
    // %2C is an encoded comma, so this one request asks for types 7, 20 and 21 together.
    EXPECT_NE(platform.httpImpl.findOpen("&Type=7%2C20%2C21&var="), -1);
    EXPECT_NE(platform.httpImpl.findOpen("Membre.php?Cmde=fgetMonMateriel&KMembre=12"), -1);
    // Three of the four answers must change nothing; the home screens are made only when the last
    // one arrives.
    answerDeviceLists({"fgetMonMateriel", "Type=26", "Type=6"});
    EXPECT_EQ(state(), "ChargementEmetteur");
    EXPECT_FALSE(root().clipAccueil);
    answerDeviceLists({"Type=7"});
    EXPECT_EQ(state(), "AffichageModules");
    EXPECT_TRUE(root().clipAccueil && root().clipTimerMessages && root().clipSequencesAV && root().clipSequencesDOM);
    EXPECT_TRUE(root().clipFondBandeauH && root().clipLogoQOR);
    // These two screens already exist at this point but stay hidden until they are needed.
    EXPECT_FALSE(root().clipDomotique->visible());
    EXPECT_FALSE(root().clipTelcoIndiv->visible());
    EXPECT_EQ(app.navigation.ModuleCourant().get(), root().clipAccueil.get());
    EXPECT_EQ(root().clipAccueil->y(), 106);
    ASSERT_TRUE(app.globals.monMateriel());
    EXPECT_TRUE(EngineProbe::deviceList(app.emetteur, Emetteur::DeviceList::IrTrans) && EngineProbe::deviceList(app.emetteur, Emetteur::DeviceList::GlobalCache) && EngineProbe::deviceList(app.emetteur, Emetteur::DeviceList::Hue));
}

TEST_F(Root, LocalModeReadsTheDeviceListsFromFiles) {
    storeStartFiles(true);
    for (const char* f : {"irtrans.xml", "globalc.xml", "hue.xml", "monMateriel.xml"}) platform.storageImpl.write(f, "<L/>");
    app.start();
    platform.loopImpl.runPending();
    root().gotoEtat(RootState::ChargementEmetteur);
    // The local files are also read from the loop, so the state changes only after this second
    // run.
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "AffichageModules");
    EXPECT_EQ(platform.httpImpl.count(), 0u);
}

TEST_F(Root, AFailedDeviceListShowsTheNetworkMessageThenSignIn) {
    reachDeviceLists();
    answerDeviceLists({"Type=6", "Type=26", "fgetMonMateriel"});
    // One failure is enough, even with the other three lists received. The state holds while the
    // message is up and moves to the sign-in only when its time has run out.
    ASSERT_TRUE(platform.httpImpl.fail("Type=7"));
    EXPECT_TRUE(root().MessageUtilisateur->estAffiche());
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Réseau absent");
    EXPECT_EQ(state(), "ChargementEmetteur");
    platform.loopImpl.advance(5000);
    EXPECT_EQ(state(), "Connexion");
    EXPECT_NE(platform.httpImpl.findOpen("http://service/app/msg.xml"), -1);
}

TEST_F(Root, SignInStateFetchesTheCatalogueAndRemovesTopLevelScreens) {
    reachDeviceLists();
    answerDeviceLists({"Type=6", "Type=7", "Type=26", "fgetMonMateriel"});
    ASSERT_TRUE(root().clipAccueil);
    root().gotoEtat(RootState::Connexion);
    EXPECT_FALSE(root().clipAccueil);
    EXPECT_FALSE(root().clipTimerMessages);
    EXPECT_FALSE(root().clipFondBandeauH);
    // The sign-in screen is created at once but stays hidden until the message catalogue has
    // arrived.
    EXPECT_FALSE(root().clipConnexion->visible());
    // The newest request is the last index, as the earlier ones for the device lists are still
    // counted.
    ASSERT_EQ(platform.httpImpl.request(platform.httpImpl.count() - 1).url, "http://service/app/msg.xml");
    platform.httpImpl.answer(platform.httpImpl.count() - 1, Catalogue);
    EXPECT_TRUE(root().clipConnexion->visible());
    EXPECT_EQ(log.back(), "clipConnexion.initEcranConnexion");
    EXPECT_TRUE(platform.storageImpl.exists("msg.xml"));
    EXPECT_TRUE(app.globals.bDemarrage());
}

TEST_F(Root, CatalogueFailureRetriesAfterTheMessage) {
    // No start files were stored, so no catalogue is in memory and the error message has no text
    // to show.
    app.start();
    platform.loopImpl.runPending();
    root().gotoEtat(RootState::Connexion);
    ASSERT_TRUE(platform.httpImpl.fail("msg.xml"));
    EXPECT_TRUE(root().MessageUtilisateur->estAffiche());
    EXPECT_EQ(root().MessageUtilisateur->Message(), "") << "no catalogue is held yet";
    platform.loopImpl.advance(5000);
    // The state is the same as before the failure, so the new open request for the catalogue is
    // what shows the retry.
    EXPECT_EQ(state(), "Connexion");
    EXPECT_NE(platform.httpImpl.findOpen("msg.xml"), -1);
}

TEST_F(Root, SkinDownloadKeepsPicturesWhenTheVersionIsUnchanged) {
    struct Case {
        const char* heldVersion;
        const char* answerVersion;
        bool chargerBefore;
        bool chargerAfter;
    };
    // The flag is raised when the versions differ or no skin is held, and equal versions never
    // lower it. Going from 3 to 4 sets it, 3 to 3 leaves it false, and 3 to 3 with the flag
    // already set keeps it true.
    for (Case c : {Case{"3", "3", false, false}, Case{"3", "4", false, true}, Case{"3", "3", true, true},
                   Case{nullptr, "1", false, true}}) {
        test::TestPlatform p;
        Panel a{p, ApplicationSettings{"http://service/app/"}};
        a.screenMakers.add(ScreenKey::Download, [this](ScreenContext&) { return std::make_unique<RecordingScreen>("clipChargement", log); });
        if (c.heldVersion) {
            a.globals.setSkinXML(std::make_shared<pugi::xml_document>());
            a.globals.skinXML()->load_string((std::string("<Skin><Version>") + c.heldVersion + "</Version></Skin>").c_str());
        }
        a.globals.setChargerSkin(c.chargerBefore);
        a.globals.setKMembre("12");
        a.start();
        p.loopImpl.runPending();
        a.root->gotoEtat(RootState::ChargementProfil);
        ASSERT_EQ(p.httpImpl.count(), 1u);
        // 75 is the length of the expected text, so only the start of the URL is compared and the
        // parameters after KSkin are left open.
        EXPECT_EQ(p.httpImpl.request(0).url.substr(0, 75),
                  "http://service/app/Skin.php?Cmde=getXMLSkin&KMembre=12&Pseudo=&MDP=&KSkin=&");
        // Clearing here leaves only what the answer causes, so the log can be compared as a whole.
        log.clear();
        p.httpImpl.answer(0, std::string("<Skin><Version>") + c.answerVersion + "</Version></Skin>");
        EXPECT_EQ(a.globals.bChargerSkin(), c.chargerAfter) << c.answerVersion;
        EXPECT_TRUE(p.storageImpl.exists("skin.xml"));
        EXPECT_TRUE(a.root->clipChargement->visible());
        EXPECT_EQ(log, std::vector<std::string>{"clipChargement.getConfig getImages ChargementSkinEnCours"});
    }
}

TEST_F(Root, ASkinRefusalStartsOver) {
    // The catalogue is put straight into memory because no files are stored; without it the
    // refusal's message name would find no text.
    app.globals.setFluxMsgXML(std::make_shared<pugi::xml_document>());
    app.globals.fluxMsgXML()->load_string(Catalogue);
    app.start();
    platform.loopImpl.runPending();
    root().gotoEtat(RootState::ChargementProfil);
    platform.httpImpl.answer(0, "<Reponse><Msg>MsgErrSkin</Msg></Reponse>");
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Skin refusé");
    EXPECT_FALSE(platform.storageImpl.exists("skin.xml"));
    platform.loopImpl.advance(5000);
    EXPECT_EQ(state(), "ChoixLangue") << "Demarrage ran again and found no start files";
}

TEST_F(Root, RemoteDisplayWithSingleRemoteCreatesItOnceThenReloadsIt) {
    reachDeviceLists();
    answerDeviceLists({"Type=6", "Type=7", "Type=26", "fgetMonMateriel"});
    app.globals.setLSalle("Salon");
    log.clear();
    // The terminal file's MenuAV of 3 leads to the single remote, while the value 1 in the next
    // test leads to clipTelecommandes.
    root().gotoEtat(RootState::PrepareTelco);
    EXPECT_EQ(state(), "PrepareTelco");
    EXPECT_EQ(app.navigation.TypeEcran(), "AV");
    ASSERT_TRUE(root().clipTelcoUnique);
    EXPECT_EQ(app.navigation.ModuleCourant().get(), root().clipTelcoUnique.get());
    EXPECT_EQ(root().clipTelcoUnique->y(), 106);
    EXPECT_TRUE(root().mcBtnAccueil->visible());
    EXPECT_EQ(log, (std::vector<std::string>{"clipAccueil.masquer", "clipTimerMessages.setTxtSalle Salon",
                                              "clipSequencesAV.getExistanceSequences"}));
    // The address is kept to prove that the second display reuses the same screen. Only that later
    // display calls chargeSrcDest; the first log does not contain it.
    display::Element* first = root().clipTelcoUnique.get();
    root().gotoAccueil();
    EXPECT_FALSE(root().mcBtnAccueil->visible());
    EXPECT_EQ(state(), "AffichageModules");
    log.clear();
    root().gotoEtat(RootState::PrepareTelco);
    EXPECT_EQ(root().clipTelcoUnique.get(), first);
    EXPECT_EQ(log.back(), "clipTelcoUnique.chargeSrcDest");
}

TEST_F(Root, MultiRemoteIsRebuiltAtEachDisplayAndRemovedAtHome) {
    platform.storageImpl.write("monTerminal.xml", "<Terminal><MenuAV>1</MenuAV><MenuDom>4</MenuDom></Terminal>");
    reachDeviceLists();
    // reachDeviceLists has just stored its own terminal file with MenuAV 3. This one must replace
    // it and be loaded into globals before the last device list is answered, because the home
    // screens are made at that moment according to these values.
    platform.storageImpl.write("monTerminal.xml", "<Terminal><MenuAV>1</MenuAV><MenuDom>4</MenuDom></Terminal>");
    app.globals.setTerminalXML(app.globals.lectureFichier("monTerminal.xml"));
    answerDeviceLists({"Type=6", "Type=7", "Type=26", "fgetMonMateriel"});
    EXPECT_FALSE(root().clipSequencesDOM) << "MenuDom 4 has no home-automation bar";
    root().gotoEtat(RootState::PrepareTelco);
    root().gotoEtat(RootState::PrepareTelco);
    // The state was requested twice in a row. Counting children by name shows that the first view
    // was removed and not left beneath the second.
    int views = 0;
    for (std::size_t i = 0; i < root().numChildren(); ++i)
        if (root().childAt(i)->name() == "clipTelecommandes") ++views;
    EXPECT_EQ(views, 1);
    EXPECT_FALSE(root().clipTelcoUnique);
    root().gotoAccueil();
    EXPECT_FALSE(root().clipTelecommandes);
    EXPECT_EQ(app.navigation.ModuleCourant().get(), root().clipAccueil.get());
}

TEST_F(Root, GoingHomeRunsItsStepsInOrder) {
    reachDeviceLists();
    answerDeviceLists({"Type=6", "Type=7", "Type=26", "fgetMonMateriel"});
    root().gotoEtat(RootState::PrepareTelco);
    // Drops the calls made while reaching the remote, so the list below holds the steps of going
    // home and nothing else.
    log.clear();
    app.globals.setRoomLocked(false);
    root().gotoAccueil();
    // The setTxtSalle entry ends in a space because no room name was set in this test.
    EXPECT_EQ(log, (std::vector<std::string>{"clipSequencesAV.selTitre", "clipSequencesAV.masqueSequences",
                                              "clipTimerMessages.setTxtSalle ", "clipTelcoUnique.masquer",
                                              "clipSequencesDOM.deSelTitre", "clipAccueil.afficher"}));
    EXPECT_EQ(app.globals.KThematique(), "");
    EXPECT_EQ(app.navigation.TypeEcran(), "");
    EXPECT_TRUE(root().clipTelcoIndiv) << "made again, hidden";
}

// The banner of an activity with its own background (one picture per activity) goes back to
// the home banner when the user goes home: what it shows, whatever the order of the calls.
TEST_F(Root, GoingHomeShowsTheHomeBanner) {
    storeStartFiles(false);
    // This replaces the skin from storeStartFiles, so it has to come after that call and before
    // the start. The picture fondBandeau_7.png stored below joins the perso value here with the
    // KThematique of 7 set later.
    platform.storageImpl.write("skin.xml", R"(<Skins><Version>3</Version><PlateForme ref="Android">
        <Skin ref="mcFondBandeauH"><dimension largeur="1280" hauteur="106" perso="fondBandeau" activiteAV="1"/></Skin>
        </PlateForme></Skins>)");
    for (const char* picture : {"img/skins/mcFondBandeauH.png", "img/skins/mcFondBandeauHPerso.png",
                                "img/skins/fondperso/fondBandeau_7.png"})
        platform.storageImpl.write(picture, test::FakePictures::encode(1280, 106));
    app.start();
    platform.loopImpl.runPending();
    root().gotoEtat(RootState::ChargementEmetteur);
    answerDeviceLists({"Type=6", "Type=7", "Type=26", "fgetMonMateriel"});
    auto* banner = dynamic_cast<mcBoutonInterface*>(root().clipFondBandeauH.get());
    ASSERT_TRUE(banner);
    // The child is looked up at each use and not kept, since it may not exist yet here and may
    // change between the steps.
    auto background = [&] { return banner->getChildByName("mcFondPerso"); };

    app.globals.setFondPersoActivite("1");
    app.globals.setKThematique("7");
    root().gotoEtat(RootState::PrepareTelco);
    // The banner's pictures are settled only once the pending work has run, so both the change to
    // the activity and the return home need a run before checking.
    platform.loopImpl.runPending();
    ASSERT_TRUE(background() && background()->visible()) << "the activity's own banner";
    EXPECT_EQ(banner->picturePath(), "img/skins/mcFondBandeauHPerso.png");

    root().gotoAccueil();
    platform.loopImpl.runPending();
    EXPECT_FALSE(background()->visible()) << "no activity background at home";
    EXPECT_EQ(banner->picturePath(), "img/skins/mcFondBandeauH.png");
}

TEST_F(Root, OrientationIsLockedToLandscape) {
    app.start();
    EXPECT_EQ(platform.hostImpl.landscapeLocks, 1);
    ASSERT_TRUE(platform.hostImpl.orientationListener);
    // The start locks once; a reported orientation change must lock again, which makes two.
    platform.hostImpl.orientationListener(true);
    EXPECT_EQ(platform.hostImpl.landscapeLocks, 2);
}

TEST_F(Root, MessageBoxStaysAboveScreensCreatedLater) {
    app.start();
    platform.loopImpl.runPending();
    root().MessageUtilisateur->afficherMessage("x");
    root().gotoEtat(RootState::Connexion);
    // The last child is drawn on top, so the message box has to remain last even after the sign-in
    // state has added screens.
    EXPECT_EQ(root().childAt(root().numChildren() - 1), root().MessageUtilisateur);
}

// The shown names are the tree dump's and the scripts': each state has its own, read back to it,
// and a name that is no state is told as such, not taken for one.
TEST(RootStateNames, EachStateHasOneNameReadBackToIt) {
    std::set<std::string_view> names;
    // The loop relies on PrepareTelco being the last state and on the values being contiguous from
    // 0. A state added after it would need this bound moved to be covered.
    for (int i = 0; i <= int(RootState::PrepareTelco); ++i) {
        auto state = RootState(i);
        std::string_view name = rootStateName(state);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(rootStateFromName(name), state) << name;
    }
    EXPECT_EQ(rootStateName(RootState::AffichageModules), "AffichageModules");
    // The match is exact: different case, a trailing space and the empty name are all refused.
    for (std::string_view unknown : {"", "affichagemodules", "Accueil", "?", "PrepareTelco "})
        EXPECT_EQ(rootStateFromName(unknown), std::nullopt) << unknown;
}
