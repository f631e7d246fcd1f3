/*
 * Tests the home screen against fake HTTP, storage and timers. On the source route, a room loads
 * its sources, a source loads its compatible destinations, and the chosen pair loads a theme
 * record that opens the remote; on the activity route, one button supplies the pair directly. Each
 * step sends its request only after the previous one, so replies must be given in that order.
 * Rooms and terminal settings go in before showHome, which builds the screen from them. Replies
 * are matched by a part of the request's address.
 */
#include "RemoteFixture.h"
#include "remote/ActivityButton.h"
#include "remote/mcAccueil.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Gives bare room elements without a root, keyed 1 to count, so a caller that parses them itself
// has to wrap them.
std::string salles(int count) {
    std::string xml;
    for (int i = 1; i <= count; ++i)
        xml += "<Salle><KElement>" + std::to_string(i) + "</KElement><LElement>Pièce " + std::to_string(i) +
               "</LElement></Salle>";
    return xml;
}

// The source and destination become the pair later sent in the theme request. The label sits in
// zone 1 through PosH, and extra is inserted as raw XML, for flags such as ChrgAuto or positions.
std::string activity(const std::string& key, const std::string& src, const std::string& dst, const std::string& extra = "") {
    return "<Activite><KCtgr1>" + src + "</KCtgr1><KCtgr2>" + dst + "</KCtgr2><KThmtq>" + key +
           "</KThmtq><LActvt>Act " + key + "</LActvt><PosH>1</PosH>" + extra + "</Activite>";
}

} // namespace

class HomeScreen : public RemoteTest {
protected:
    // Dereferences without a check, so it is valid only while the home clip exists: after
    // showHome, and not after signing out, which drops it.
    mcAccueil& home() { return *dynamic_cast<mcAccueil*>(app.root->clipAccueil.get()); }
    // Stops with the current room's source request still open, ready for answerSources.
    void showSourceRoute() {
        rooms(salles(3));
        showHome();
    }
    void answerSources(const std::vector<std::string>& keys) { reply("fgetMesSources", "<Liste>" + entries("Source", keys) + "</Liste>"); }
    static constexpr const char* Home = "mcRacine/clipAccueil/";
};

TEST_F(HomeScreen, RoomRowWrapsAtTheScreenWidthAndSelectsTheCurrentRoom) {
    rooms(salles(10));
    showHome();
    ASSERT_TRUE(at("mcRacine/clipAccueil/mcSalles"));
    // 150-point buttons, 2 apart, from the background's left margin + 4: eight fit in a row.
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSalles")->x(), 14);
    // Each step is 150 + 2 = 152, so the eighth button starts at 7 x 152 = 1064. A ninth would end
    // at 8 x 152 + 150 = 1366 and goes to the second row instead, at y 42.
    struct Place {
        const char* room;
        double x, y;
    } places[] = {{"Salle_1", 0, 0}, {"Salle_2", 152, 0}, {"Salle_8", 1064, 0}, {"Salle_9", 0, 42}, {"Salle_10", 152, 42}};
    for (const Place& p : places) {
        display::Element* b = at(std::string(Home) + "mcSalles/" + p.room);
        ASSERT_TRUE(b) << p.room;
        EXPECT_EQ(b->x(), p.x) << p.room;
        EXPECT_EQ(b->y(), p.y) << p.room;
    }
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcSalles/Salle_1"), Selected);
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcSalles/Salle_2"), Normal);
    EXPECT_EQ(app.globals.LSalle(), "Pièce 1");
    // rfind with position 0 matches only at the start, so this is a prefix test; whatever follows
    // "var=" is left unchecked.
    EXPECT_EQ(openUrl("fgetMesSources").rfind(std::string("http://svc/app/Membre.php?Cmde=fgetMesSources") + Ident +
                                                  "1&KSkin=&KTerminal=1&var=",
                                              0),
              0u);
}

TEST_F(HomeScreen, AnotherRoomClearsTheHighlightsAndReplacesTheLists) {
    showSourceRoute();
    answerSources({"20", "21"});
    tap("mcRacine/clipAccueil/mcSources/Source_20");
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcSources/Source_20"), Selected);
    // Two destinations, because a single one would skip the buttons and ask for the theme record
    // at once.
    reply("fgetDestCompatible", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30", "31"}) + "</DestCptbl></L>");
    ASSERT_TRUE(at("mcRacine/clipAccueil/mcDestinations/Destination_31"));

    tap("mcRacine/clipAccueil/mcSalles/Salle_2");
    EXPECT_EQ(app.globals.KSalle(), "2");
    EXPECT_EQ(app.globals.LSalle(), "Pièce 2");
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcSalles/Salle_1"), Normal);
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcSalles/Salle_2"), Selected);
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSalles/Salle_2")->alpha(), 1);
    EXPECT_FALSE(at("mcRacine/clipAccueil/mcSources")) << "the old room's sources go at once";
    EXPECT_FALSE(at("mcRacine/clipAccueil/mcDestinations"));
    // The first room's request has been answered already, so the open one can only come from the
    // room change.
    EXPECT_NE(openUrl("fgetMesSources").find("&KSalle=2&"), std::string::npos);
    // A key the first room did not have, so that a list merely added to the old one would show up
    // in the next two checks.
    answerSources({"25"});
    EXPECT_TRUE(at("mcRacine/clipAccueil/mcSources/Source_25"));
    EXPECT_FALSE(at("mcRacine/clipAccueil/mcSources/Source_20"));
}

TEST_F(HomeScreen, ALockedRoomIsSelectedUnseenOnEveryRebuild) {
    rooms(salles(4));
    app.globals.setRoomLocked(true);
    app.globals.setKSalle("3");
    showHome();
    display::Element* row = at("mcRacine/clipAccueil/mcSalles");
    ASSERT_TRUE(row);
    // Of the four rooms only the locked one gets a button, and it is hidden: selection still goes
    // through it, which fills LSalle and asks for the sources.
    ASSERT_EQ(row->numChildren(), 1u);
    EXPECT_FALSE(row->childAt(0)->visible());
    EXPECT_EQ(row->childAt(0)->name(), "Salle_3");
    EXPECT_EQ(app.globals.LSalle(), "Pièce 3");
    EXPECT_TRUE(open("fgetMesSources"));

    // Coming home after the room changed elsewhere rebuilds the row, which selects again.
    platform.httpImpl.clear();
    // Changed in the globals rather than by a tap. The earlier requests were cleared just before,
    // so the source request found below must come from the rebuild.
    app.globals.setKSalle("4");
    home().afficher(true);
    platform.loopImpl.runPending();
    EXPECT_EQ(app.globals.LSalle(), "Pièce 4");
    EXPECT_NE(openUrl("fgetMesSources").find("&KSalle=4&"), std::string::npos);
}

TEST_F(HomeScreen, SourcesAreLaidOutInColumnsAboveTheBottomMenu) {
    showSourceRoute();
    std::vector<std::string> keys;
    // Twelve keys, 40 to 51: one more than a column can hold.
    for (int i = 0; i < 12; ++i) keys.push_back(std::to_string(40 + i));
    answerSources(keys);
    display::Element* column = at("mcRacine/clipAccueil/mcSources");
    ASSERT_TRUE(column);
    EXPECT_EQ(column->x(), 14);
    EXPECT_EQ(column->y(), 68);
    // 50 high, 4 apart: a column holds buttons while y + 54 stays within 600.
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSources/Source_41")->y(), 54);
    // The eleventh button starts at 10 x 54 = 540 and 540 + 54 = 594 still fits. The twelfth would
    // start at 594 and reach 648, past 600, so it opens a second column at 200 + 2 = 202.
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSources/Source_50")->y(), 540);
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSources/Source_50")->x(), 0);
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSources/Source_51")->x(), 202);
    EXPECT_EQ(at("mcRacine/clipAccueil/mcSources/Source_51")->y(), 0);
}

struct DestinationCase {
    const char* name;
    std::vector<std::string> destinations;
    // Whether the theme record is requested straight from the answer, without the user choosing a
    // destination.
    bool themeAtOnce;
    // Number of destination buttons drawn; zero also covers the case where no column is created.
    std::size_t buttons;
};

class HomeDestinations : public HomeScreen, public ::testing::WithParamInterface<DestinationCase> {};

// The number of destinations in the chosen source's group decides: none does nothing further, one
// is taken without asking, and two or more are offered as buttons.
TEST_P(HomeDestinations, TheCompatibleGroupOfTheChosenSourceDecides) {
    const DestinationCase& c = GetParam();
    showSourceRoute();
    answerSources({"20", "21"});
    tap("mcRacine/clipAccueil/mcSources/Source_21");
    EXPECT_EQ(home().KCategorie1Sel, "21");
    EXPECT_NE(openUrl("fgetDestCompatible").find("&KTerminal=1&KCategorie=21&var="), std::string::npos);
    // The group is picked by its attribute; another source's group is ignored.
    reply("fgetDestCompatible", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"90", "91"}) +
                                    "</DestCptbl><DestCptbl KCtgr=\"21\">" + entries("Destination", c.destinations) +
                                    "</DestCptbl></L>");
    // The column is missing when there is nothing to choose from, so a null counts as no buttons.
    display::Element* column = at("mcRacine/clipAccueil/mcDestinations");
    EXPECT_EQ(column ? column->numChildren() : 0u, c.buttons);
    EXPECT_EQ(open("fgetSourceDestination"), c.themeAtOnce);
    if (c.themeAtOnce) {
        EXPECT_NE(openUrl("fgetSourceDestination").find("&KCategorie1=21&KCategorie2=30&var="), std::string::npos);
    }
    if (c.buttons > 0) {
        // To the right of the source column, at its height.
        EXPECT_EQ(column->x(), 14 + 200 + 2);
        EXPECT_EQ(column->y(), 68);
        // Reached only by the case with two destinations, where the theme request has to wait for
        // this tap.
        tap("mcRacine/clipAccueil/mcDestinations/Destination_31");
        EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcDestinations/Destination_31"), Selected);
        EXPECT_NE(openUrl("fgetSourceDestination").find("&KCategorie1=21&KCategorie2=31&var="), std::string::npos);
    }
}

// The group for source 20 holds two destinations in all three cases, so reading the wrong group
// would draw buttons in the None and One cases too.
INSTANTIATE_TEST_SUITE_P(Groups, HomeDestinations,
                         ::testing::Values(DestinationCase{"None", {}, false, 0}, DestinationCase{"One", {"30"}, true, 0},
                                           DestinationCase{"Two", {"30", "31"}, false, 2}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HomeScreen, TheThemeRecordFixesTheActivityAndOpensTheRemote) {
    showSourceRoute();
    answerSources({"20"});
    tap("mcRacine/clipAccueil/mcSources/Source_20");
    // With a single destination the theme request leaves at once, so no destination is tapped
    // here.
    reply("fgetDestCompatible", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30"}) + "</DestCptbl></L>");
    app.globals.setKThematique("earlier");
    // The first record shares the source but not the destination. Taking it would give theme 8, so
    // the expected 7 shows that both keys must match.
    reply("fgetSourceDestination", R"(<L>
        <Thematique KCtgr1="20" KCtgr2="31"><KThematique>8</KThematique></Thematique>
        <Thematique KCtgr1="20" KCtgr2="30"><KThematique>7</KThematique><KCategorie1>20</KCategorie1>
          <LCategorie1>Lecteur</LCategorie1><KCategorie2>30</KCategorie2><LCategorie2>TV</LCategorie2>
          <KCategorie3>40</KCategorie3><LCategorie3>Ampli</LCategorie3></Thematique></L>)");
    Globals& g = app.globals;
    // The previous theme key is kept aside before the new one replaces it.
    EXPECT_EQ(g.OldKThematique(), "earlier");
    EXPECT_EQ(g.KThematique(), "7");
    EXPECT_EQ(g.LCategorie1() + "/" + g.LCategorie2() + "/" + g.LCategorie3(), "Lecteur/TV/Ampli");
    EXPECT_EQ(g.KCategorie3(), "40");
    EXPECT_EQ(state(), "PrepareTelco");
    EXPECT_EQ(app.navigation.TypeEcran(), "AV");
    // Opening the remote hides the home clip but does not remove it, so it can still be found by
    // its path.
    EXPECT_FALSE(at("mcRacine/clipAccueil")->visible());
    EXPECT_TRUE(at("mcRacine/clipTelcoUnique"));
}

TEST_F(HomeScreen, AThemeRecordWithoutTheChosenPairStillHandsOver) {
    showSourceRoute();
    answerSources({"20"});
    tap("mcRacine/clipAccueil/mcSources/Source_20");
    reply("fgetDestCompatible", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30"}) + "</DestCptbl></L>");
    // Old values are planted so that the empty ones below prove a reset: without a matching record
    // the fields are blanked, not left over, and the remote still opens.
    app.globals.setKThematique("5");
    app.globals.setLCategorie1("old");
    reply("fgetSourceDestination", "<L/>");
    EXPECT_EQ(app.globals.KThematique(), "");
    EXPECT_EQ(app.globals.LCategorie1(), "");
    EXPECT_EQ(state(), "PrepareTelco");
}

TEST_F(HomeScreen, MsgAnswersShowTheCatalogueTextThenReturnToSignIn) {
    // The step picks which request gets the message: 0 the sources, 1 the destinations, 2 the
    // theme record. Requests before it are answered normally, to reach that point.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Each step ends on the sign-in screen, so it gets a platform and panel of its own. These
        // hide nothing of the fixture's, which only lends its files, message catalogue and skin.
        TestPlatform p;
        Panel a{p, ApplicationSettings{"http://svc/app/"}};
        p.storageImpl = platform.storageImpl;
        a.globals.setFluxMsgXML(app.globals.fluxMsgXML());
        a.globals.setSkinXML(app.globals.skinXML());
        // The fixture's helpers act on its own panel, so rooms, current room and site address are
        // set by hand here, before start and the move to the home screen.
        a.globals.setListeSalles(parse("<S>" + salles(1) + "</S>"));
        a.globals.setKSalle("1");
        a.globals.setCfgLocale("0");
        a.globals.setSiteURL("http://svc/app/");
        a.start();
        a.root->gotoEtat(RootState::AffichageAccueil);
        p.loopImpl.runPending();
        const char* msg = "<R><Msg>MsgErrListe</Msg></R>";
        // Stands in for reply(), for the local platform. The ASSERT inside leaves only this
        // lambda, not the test, so a missing request is reported but the steps after it still run.
        auto answer = [&](const char* part, const std::string& body) {
            ASSERT_TRUE(p.httpImpl.answer(part, body)) << part;
            p.loopImpl.runPending();
        };
        if (step == 0) answer("fgetMesSources", msg);
        else {
            answer("fgetMesSources", "<L>" + entries("Source", {"20"}) + "</L>");
            auto* source = a.stage.find("mcRacine/clipAccueil/mcSources/Source_20");
            ASSERT_TRUE(source);
            // Sends the release event directly, since tap() works on the fixture's stage.
            ASSERT_TRUE(source->dispatch(display::EventType::Release));
            if (step == 1) answer("fgetDestCompatible", msg);
            else {
                // One destination again, so the theme request follows without another tap.
                answer("fgetDestCompatible", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30"}) + "</DestCptbl></L>");
                answer("fgetSourceDestination", msg);
            }
        }
        EXPECT_TRUE(a.root->MessageUtilisateur->estAffiche());
        // The answer carried only the key MsgErrListe; the box shows the text found for it in the
        // catalogue.
        EXPECT_EQ(a.root->MessageUtilisateur->Message(), "Liste refusée");
        EXPECT_EQ(a.root->currentState(), RootState::AffichageModules);
        // The panel stays on the modules while the message shows, and goes to sign-in once five
        // seconds have passed.
        p.loopImpl.advance(5000);
        EXPECT_EQ(a.root->currentState(), RootState::Connexion);
    }
}

TEST_F(HomeScreen, NetworkFailuresLeaveTheScreenAsItWas) {
    showSourceRoute();
    answerSources({"20"});
    tap("mcRacine/clipAccueil/mcSources/Source_20");
    // Asserted because the checks below would also pass if no request had been open to fail.
    ASSERT_TRUE(platform.httpImpl.fail("fgetDestCompatible"));
    platform.loopImpl.runPending();
    // Unlike a Msg answer, a failed request shows no message and changes no state, so the user can
    // carry on from the same list.
    EXPECT_FALSE(app.root->MessageUtilisateur->estAffiche());
    EXPECT_TRUE(at("mcRacine/clipAccueil/mcSources/Source_20"));
    EXPECT_EQ(state(), "AffichageModules");
}

TEST_F(HomeScreen, TheSignInAndQuitButtonsSitOnTheBottomMenu) {
    showSourceRoute();
    display::Element* signIn = at("mcRacine/clipAccueil/BtnConnexion");
    display::Element* quit = at("mcRacine/clipAccueil/BtnExit");
    ASSERT_TRUE(signIn && quit);
    EXPECT_EQ(signIn->x(), 8);
    EXPECT_EQ(signIn->y(), 610);
    // Left margin 8, the sign-in button's width of 120 and a gap of 8, so 136.
    EXPECT_EQ(quit->x(), 8 + 120 + 8);
    tap("mcRacine/clipAccueil/BtnExit");
    EXPECT_EQ(platform.hostImpl.quits, 0) << "asked first";
    // Cancelling must leave the button usable, as the next tap asks again and only the
    // confirmation quits.
    tap("mcRacine/MessageUtilisateur/BtnAnnuler");
    EXPECT_EQ(platform.hostImpl.quits, 0);
    tap("mcRacine/clipAccueil/BtnExit");
    tap("mcRacine/MessageUtilisateur/BtnConfirmer");
    EXPECT_EQ(platform.hostImpl.quits, 1);
    tap("mcRacine/clipAccueil/BtnConnexion");
    EXPECT_EQ(state(), "Connexion");
    // Signing out releases the home clip, whereas opening the remote only hides it.
    EXPECT_FALSE(app.root->clipAccueil);
}

TEST_F(HomeScreen, WithoutItsBackgroundPictureTheScreenStillOffersItsButtonsAndRooms) {
    // Removed before showHome, so the screen is built without them from the start.
    platform.storageImpl.remove("img/skins/mcFondAccueil.png");
    platform.storageImpl.remove("img/skins/mcBtnSalle.png");
    rooms(salles(2));
    showHome();
    EXPECT_TRUE(at("mcRacine/clipAccueil/BtnConnexion"));
    EXPECT_TRUE(at("mcRacine/clipAccueil/mcSalles/Salle_2"));
    // The current room's button cannot show, yet the room is selected.
    EXPECT_TRUE(open("fgetMesSources"));
}

// Activity mode.

class HomeActivities : public HomeScreen {
protected:
    // The base set-up runs first, then the terminal and rooms are set while the home screen is not
    // yet shown. PosActiviteAuto 1 asks for the column layout; 0 uses each activity's own
    // position.
    void SetUp() override {
        HomeScreen::SetUp();
        terminal("<ActiviteAuto>0</ActiviteAuto><PosActiviteAuto>1</PosActiviteAuto>");
        rooms(salles(2));
    }
    void answerActivities(const std::string& activities) { reply("Membre_Thematique.php?Cmde=getAll", "<L>" + activities + "</L>"); }
    // Null when the activity has no button, or when the element there is of another type.
    ActivityButton* button(const std::string& key) {
        return dynamic_cast<ActivityButton*>(at("mcRacine/clipAccueil/mcActivites/Activite_" + key));
    }
};

TEST_F(HomeActivities, ButtonsShowTheirLabelInTheirZoneAndAreLaidOutInColumns) {
    showHome();
    // In activity mode the room's sources are not requested; the activity list takes their place.
    EXPECT_FALSE(open("fgetMesSources"));
    ASSERT_TRUE(open("Membre_Thematique.php?Cmde=getAll"));
    std::string list;
    for (int i = 1; i <= 6; ++i) list += activity(std::to_string(i), "2" + std::to_string(i), "30");
    // EstPrs gives this activity a picture of its own, named after its key; the others share the
    // one from the skin.
    list += activity("55", "20", "31", "<EstPrs>1</EstPrs>");
    // PosH 5 is none of the three zones, so the button is drawn but its label appears nowhere.
    list += "<Activite><KThmtq>60</KThmtq><LActvt>Sans zone</LActvt><PosH>5</PosH></Activite>";
    list += "<Activite><KThmtq>61</KThmtq><LActvt>Zone 2</LActvt><PosH>2</PosH></Activite>";
    answerActivities(list);
    display::Element* column = at("mcRacine/clipAccueil/mcActivites");
    ASSERT_TRUE(column);
    EXPECT_TRUE(column->visible());
    EXPECT_EQ(column->x(), 16);
    EXPECT_EQ(column->y(), 68);
    // 80 high, 14 apart, below 610 with the container's own y: five to a column.
    EXPECT_EQ(button("5")->y(), 376);
    // The step is 80 + 14 = 94, so the fifth button starts at 4 x 94 = 376. A sixth would start at
    // 470 and end at 68 + 470 + 80 = 618, beyond 610, so it begins the next column.
    EXPECT_EQ(button("6")->x(), 250);
    EXPECT_EQ(button("6")->y(), 0);
    // Seventh in the list, hence second in the second column: columns follow list order, not the
    // key.
    EXPECT_EQ(button("55")->y(), 94);
    EXPECT_EQ(button("1")->getTexte(1), "Act 1");
    EXPECT_EQ(button("1")->getTexte(2), "");
    EXPECT_EQ(button("61")->getTexte(1), "");
    EXPECT_EQ(button("61")->getTexte(2), "Zone 2");
    for (int z = 1; z <= 3; ++z) EXPECT_EQ(button("60")->getTexte(z), "") << z;
    EXPECT_EQ(button("55")->picturePath(), "img/mcBtnActivite_55.png");
    EXPECT_EQ(button("1")->picturePath(), "img/skins/mcBtnActivite.png");
    // The start flag is cleared by the first list even though no activity in it was marked.
    EXPECT_FALSE(app.globals.bDemarrage());
}

TEST_F(HomeActivities, ChoosingAnActivityRequestsItsThemeRecord) {
    showHome();
    answerActivities(activity("1", "20", "30", "<FndPrs>2</FndPrs>") + activity("2", "21", "31"));
    tap("mcRacine/clipAccueil/mcActivites/Activite_2");
    // The second choice must take over fully from the first: highlight, custom background and
    // category pair.
    tap("mcRacine/clipAccueil/mcActivites/Activite_1");
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcActivites/Activite_1"), Selected);
    EXPECT_EQ(captionColour("mcRacine/clipAccueil/mcActivites/Activite_2"), Normal);
    EXPECT_EQ(app.globals.FondPersoActivite(), "2");
    EXPECT_EQ(home().KCategorie1Sel + "/" + home().KCategorie2Sel, "20/30");
    // Searches for the pair 20 and 30 itself, so a request made for activity 2 with 21 and 31
    // cannot satisfy it.
    EXPECT_NE(platform.httpImpl.findOpen("&KCategorie1=20&KCategorie2=30&var="), -1);
}

TEST_F(HomeActivities, ManualPlacementTakesEachButtonsPosition) {
    // Replaces the terminal from SetUp, which has to happen before the screen is shown.
    terminal("<ActiviteAuto>0</ActiviteAuto><PosActiviteAuto>0</PosActiviteAuto>");
    showHome();
    answerActivities(activity("1", "20", "30", "<PosX>300</PosX><PosY>120</PosY>"));
    // The container moves to 0 instead of the column margin of 16, so PosX 300 is not shifted by
    // it.
    EXPECT_EQ(at("mcRacine/clipAccueil/mcActivites")->x(), 0);
    EXPECT_EQ(button("1")->x(), 300);
    EXPECT_EQ(button("1")->y(), 120);
}

struct AutoStartCase {
    const char* name;
    // How many of the three activities, counted from the first, carry the ChrgAuto mark.
    int marked;
    // Value of the start flag before the screen is shown; marks count only while it is set.
    bool starting;
    bool listVisible;
    std::size_t themeRequests;
};

class HomeAutoStart : public HomeActivities, public ::testing::WithParamInterface<AutoStartCase> {};

// A mark starts its activity only during the panel's start. The list is hidden only when a single
// activity is started; with two marked, both theme records are requested and the list stays for
// the user to choose.
TEST_P(HomeAutoStart, MarkedActivitiesStartOncePerStart) {
    const AutoStartCase& c = GetParam();
    app.globals.setDemarrage(c.starting);
    showHome();
    std::string list;
    // Activities 1 to 3 get the sources 21, 22 and 23, all with destination 30, so each has a
    // distinct pair.
    for (int i = 1; i <= 3; ++i)
        list += activity(std::to_string(i), "2" + std::to_string(i), "30", i <= c.marked ? "<ChrgAuto>1</ChrgAuto>" : "");
    answerActivities(list);
    EXPECT_EQ(at("mcRacine/clipAccueil/mcActivites")->visible(), c.listVisible);
    std::size_t themes = 0;
    // The comparison gives a bool, which adds 0 or 1 for each recorded address.
    for (const auto& url : platform.httpImpl.urls()) themes += url.find("fgetSourceDestination") != std::string::npos;
    EXPECT_EQ(themes, c.themeRequests);
    // Cleared in all four cases, so coming back to the home screen later does not start an
    // activity again.
    EXPECT_FALSE(app.globals.bDemarrage());
    if (c.themeRequests == 1) {
        // The pair of activity 1, the only one marked in this case, so the automatic start ends in
        // the remote just as a tap would.
        reply("fgetSourceDestination", "<L><Thematique KCtgr1=\"21\" KCtgr2=\"30\"><KThematique>9</KThematique></Thematique></L>");
        EXPECT_EQ(state(), "PrepareTelco");
        EXPECT_EQ(app.globals.KThematique(), "9");
    }
}

// The third case differs from the first only in the start flag, which shows that the flag and not
// the mark alone triggers the start.
INSTANTIATE_TEST_SUITE_P(Cases, HomeAutoStart,
                         ::testing::Values(AutoStartCase{"OneMarkedAtStart", 1, true, false, 1},
                                           AutoStartCase{"TwoMarkedAtStart", 2, true, true, 2},
                                           AutoStartCase{"OneMarkedLater", 1, false, true, 0},
                                           AutoStartCase{"NoneMarked", 0, true, true, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HomeActivities, AMsgAnswerGoesToTheHostAndNothingIsDrawn) {
    showHome();
    reply("Membre_Thematique.php?Cmde=getAll", "<R><Msg>MsgAucuneActivite</Msg></R>");
    ASSERT_EQ(platform.hostImpl.commands.size(), 1u);
    // The host receives the bare key, not the catalogue text, and the panel's own box stays
    // closed, unlike the Msg answers of the source route.
    EXPECT_EQ(platform.hostImpl.commands[0], std::make_pair(std::string("MsgBox"), std::string("MsgAucuneActivite")));
    EXPECT_FALSE(at("mcRacine/clipAccueil/mcActivites"));
    EXPECT_FALSE(app.root->MessageUtilisateur->estAffiche());
}

// This desktop has no host dialog: the panel shows a "MsgBox" host command in its own box.
TEST_F(HomeActivities, AHostMsgBoxShowsInThePanelsMessageBox) {
    showHome();
    app.hostCommand("MsgBox", "MsgAucuneActivite");
    platform.loopImpl.runPending();
    EXPECT_TRUE(app.root->MessageUtilisateur->estAffiche());
    // Here the panel itself looks up the key and shows its text.
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Aucune activité");
    EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), std::nullopt) << "the panel stays where it is";
    // Closed first, so that the last check can tell whether the next command opened the box again.
    app.root->MessageUtilisateur->masquerMessage();
    // Any box after this would come from Vibrate, which must not be shown as a message.
    app.hostCommand("Vibrate", "100");
    platform.loopImpl.runPending();
    EXPECT_FALSE(app.root->MessageUtilisateur->estAffiche());
}

TEST_F(HomeActivities, TheListIsBackWhenTheUserReturnsHome) {
    app.globals.setDemarrage(true);
    showHome();
    answerActivities(activity("1", "20", "30", "<ChrgAuto>1</ChrgAuto>"));
    // Hidden because its only marked activity has just been started.
    EXPECT_FALSE(at("mcRacine/clipAccueil/mcActivites")->visible());
    // An empty record is enough to move on from the home screen; no matching pair is needed.
    reply("fgetSourceDestination", "<L/>");
    app.root->gotoAccueil();
    platform.loopImpl.runPending();
    // The start flag was used up by the first showing, so the list is visible this time instead of
    // starting the activity again.
    EXPECT_TRUE(visibleOnScreen(at("mcRacine/clipAccueil/mcActivites")));
}

TEST_F(HomeScreen, LocalModeReadsTheRoomFiles) {
    // Local mode and its address are set before the screen is shown, so that even the first list
    // comes from storage.
    app.globals.setCfgLocale("1");
    app.globals.setSiteURL(app.globals.siteLocal());
    auto& s = platform.storageImpl;
    // The suffix is the key of the current room, 1; each file holds what the matching request
    // would have answered.
    s.write("fSrc_1.xml", "<L>" + entries("Source", {"20"}) + "</L>");
    // The group of source 21 comes first as a decoy. Source 20 has a single destination, so the
    // theme file is read without a further choice.
    s.write("fDestCptbl_1.xml", "<L><DestCptbl KCtgr=\"21\">" + entries("Destination", {"35"}) +
                                    "</DestCptbl><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30"}) + "</DestCptbl></L>");
    // The first record has the right source but destination 35; only the second matches the pair
    // 20 and 30 and gives theme 7.
    s.write("fSrcDest_1.xml", "<L><Thematique KCtgr1=\"20\" KCtgr2=\"35\"><KThematique>8</KThematique></Thematique>"
                              "<Thematique KCtgr1=\"20\" KCtgr2=\"30\"><KThematique>7</KThematique></Thematique></L>");
    showSourceRoute();
    // This one tap runs the whole chain to the remote, with no reply to give in between.
    tap("mcRacine/clipAccueil/mcSources/Source_20");
    EXPECT_EQ(app.globals.KThematique(), "7");
    EXPECT_EQ(state(), "PrepareTelco");
    // No request was sent at any point, not even for the sources.
    EXPECT_EQ(platform.httpImpl.count(), 0u);
}
