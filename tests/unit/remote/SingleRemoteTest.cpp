/*
 * Drives the single remote view from the choice of an activity to its pages. Opening an activity
 * fills the globals and enters PrepareTelco; the view then asks for the compatible sources and
 * destinations or, in activity mode, for the activities, and next for the page document, from
 * which it draws page 0 and the page dots. Swipes, dots and page commands turn the pages, while
 * the dialog or the activity list can choose another activity and start the path again. Tests have
 * to answer in that order, because reply fails when no open request matches.
 */
#include "RemoteFixture.h"
#include "remote/CurseurNavigateur.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/mcAccueil.h"
#include "remote/mcAction.h"
#include "remote/mcActions.h"
#include "remote/mcDialog.h"
#include "remote/mcTelcoUnique.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Actions on the given pages, one each, plain, on the fine grid; "QOR:" codes where given.
std::string pageDocument(const std::vector<int>& pages, const std::string& extra = "") {
    std::string xml = "<Interface>";
    // Keys count up from 101 in the order of the list, not by page number: {0, 1, 3} puts 101 on
    // page 0, 102 on page 1 and 103 on page 3. The codes do follow the page, so those three are
    // p0, p1 and p3.
    int key = 100;
    for (int page : pages) {
        std::string p = std::to_string(page);
        xml += "<Action Page=\"" + p + "\"><Kctn>" + std::to_string(++key) + "</Kctn><Pg>" + p +
               "</Pg><KMtrl>5</KMtrl><PsMtrc>mcC5</PsMtrc><KBtn>btn</KBtn><Vnc>0</Vnc><Cmprtmnt>1</Cmprtmnt><Cd_IR>p" + p +
               "</Cd_IR></Action>";
    }
    return xml + extra + "</Interface>";
}

std::string qorAction(const std::string& key, const std::string& pos, const std::string& code) {
    // These actions sit on page 0 beside the one pageDocument puts there, so each needs a position
    // of its own and a key away from 101 and up.
    return "<Action Page=\"0\"><Kctn>" + key + "</Kctn><KMtrl>5</KMtrl><PsMtrc>" + pos +
           "</PsMtrc><KBtn>btn</KBtn><Vnc>0</Vnc><Cmprtmnt>2</Cmprtmnt><Cd_IR>" + code + "</Cd_IR></Action>";
}

} // namespace

class SingleRemote : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // The picture for the KBtn "btn" that the page documents name.
        platform.storageImpl.write("img/skins/btn.png", FakePictures::encode(40, 40));
        // Equipment 5 is the KMtrl of the test actions. Without it a tap would have no equipment
        // to send its code to, and sent() could not be checked.
        app.globals.setMonMateriel(parse(R"(<M><Salle KSll="1"><Mtrl KMtrl="5"><PltPr>28</PltPr>
            <URL>127.0.0.1:9000</URL></Mtrl></Salle></M>)"));
        rooms("<Salle><KElement>1</KElement><LElement>Salon</LElement></Salle>");
        showHome();
        // Drops the requests made by startup and the home screen, so counts and searches by URL
        // concern the test alone.
        platform.httpImpl.clear();
    }
    // The home screen fixed an activity: the root enters "PrepareTelco".
    void openActivity(const std::string& key, const std::string& source = "20", const std::string& destination = "30") {
        Globals& g = app.globals;
        g.setKThematique(key);
        g.setKCategorie1(source);
        g.setKCategorie2(destination);
        // The caption carries the key ("Lecteur 7", "Lecteur 8"), so a test can see whether the
        // view was refreshed.
        g.setLCategorie1("Lecteur " + key);
        g.setLCategorie2("TV");
        g.setLCategorie3("Ampli");
        // The home screen keeps its own selection next to the globals. Both must name the same
        // pair before the root changes state, as they would after a real choice.
        home().KCategorie1Sel = source;
        home().KCategorie2Sel = destination;
        app.root->gotoEtat(RootState::PrepareTelco);
        platform.loopImpl.runPending();
    }
    // Opens an activity with the lists answered and the page document given.
    void showPages(const std::string& document, const std::vector<std::string>& sources = {"20", "21"},
                   const std::vector<std::string>& destinations = {"30"}) {
        // Suits the source and destination mode, where the page request does not exist until the
        // lists are in. By default there are two sources and one destination, hence a choice of
        // source but none of destination.
        openActivity("7");
        answerSources(sources);
        answerDestinations(destinations);
        reply("InterfaceTU.php", document);
    }
    mcAccueil& home() { return *dynamic_cast<mcAccueil*>(app.root->clipAccueil.get()); }
    mcTelcoUnique& view() { return *dynamic_cast<mcTelcoUnique*>(app.root->clipTelcoUnique.get()); }
    // Null when the terminal hides the dots, so tests that may meet that case check it first.
    NavigateurPageTelco* navigator() { return view().NavigateurPage; }
    std::vector<int> visibleDots() {
        std::vector<int> dots;
        // Slots exist whether shown or not, so this filters by visibility, while markedDot does
        // not: with ten pages slot 8 can be marked and still be hidden.
        for (int i = 0; i < NavigateurPageTelco::Slots; ++i)
            if (navigator()->slot(i)->visible()) dots.push_back(i);
        return dots;
    }
    // The dot the navigator marks (CurPage), -1 for none.
    int markedDot() {
        for (int i = 0; i < NavigateurPageTelco::Slots; ++i)
            if (navigator()->CurPage == navigator()->slot(i)) return i;
        return -1;
    }
    std::vector<std::string> shownActions() {
        std::vector<std::string> keys;
        // No layer and a layer without actions both give an empty list. A test that has to tell
        // them apart also checks actionsLayer().
        if (mcActions* layer = view().actionsLayer())
            for (std::size_t i = 0; i < layer->numChildren(); ++i) keys.push_back(layer->childAt(i)->name());
        return keys;
    }
    static constexpr const char* View = "mcRacine/clipTelcoUnique/";
    std::string in(const std::string& child) const { return View + child; }
};

// The two compatible lists.

class SingleRemoteOrder : public SingleRemote, public ::testing::WithParamInterface<bool> {};

TEST_P(SingleRemoteOrder, TheFirstVisitWaitsForBothLists) {
    bool sourcesFirst = GetParam();
    openActivity("7");
    EXPECT_EQ(view().state(), "ChargeSrcDest");
    EXPECT_NE(openUrl("fgetSrcCompatible").find("Membre.php?Cmde=fgetSrcCompatible&KMembre=12"), std::string::npos);
    // The categories are crossed: sources are asked for by the destination, 30, and destinations
    // by the source, 20.
    EXPECT_NE(openUrl("fgetSrcCompatible").find("&KCategorie=30&var="), std::string::npos);
    EXPECT_NE(openUrl("fgetDestCompatible").find("&KCategorie=20&var="), std::string::npos);
    if (sourcesFirst) answerSources({"20", "21"});
    else answerDestinations({"30"});
    EXPECT_EQ(view().state(), "ChargeSrcDest");
    EXPECT_FALSE(open("InterfaceTU.php"));
    if (sourcesFirst) answerDestinations({"30"});
    else answerSources({"20", "21"});
    EXPECT_EQ(view().state(), "AfficheTelco");
    EXPECT_NE(openUrl("InterfaceTU.php").find("InterfaceTU.php?Cmde=fgetSome&KMembre=12"), std::string::npos);
    EXPECT_NE(openUrl("InterfaceTU.php").find("&KThematique=7&var="), std::string::npos);
    EXPECT_TRUE(platform.hostImpl.gestureInput);
}

INSTANTIATE_TEST_SUITE_P(Orders, SingleRemoteOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SourcesFirst" : "DestinationsFirst"; });

TEST_F(SingleRemote, AnEmptyGroupOnTheFirstVisitShowsNoPage) {
    openActivity("7");
    answerDestinations({});
    // Both answers are in now, and this one is usable, yet the view stays where it is: on a first
    // visit an empty list holds it back whatever the other one brings.
    answerSources({"20", "21"});
    EXPECT_EQ(view().state(), "ChargeSrcDest");
    EXPECT_FALSE(open("InterfaceTU.php"));
}

TEST_F(SingleRemote, LaterVisitsNeedOnlyTheFirstAnswer) {
    showPages(pageDocument({0}));
    openActivity("8", "21", "30");
    EXPECT_EQ(view().state(), "ChargeSrcDest");
    // The group is 21 because the destinations now wanted are those of the new source.
    answerDestinations({"30", "31"}, "21");
    EXPECT_EQ(view().state(), "AfficheTelco");
    EXPECT_NE(openUrl("InterfaceTU.php").find("&KThematique=8&var="), std::string::npos);
    // The second answer arriving afterwards loads nothing again.
    answerSources({"20", "21"});
    // The one request left is the page document of activity 8. A second load would make it two.
    EXPECT_EQ(platform.httpImpl.openCount(), 1u);
}

TEST_F(SingleRemote, AMsgAnswerIsShownAndTheViewWaitsForAUsableOne) {
    openActivity("7");
    reply("fgetSrcCompatible", "<R><Msg>MsgErrListe</Msg></R>");
    EXPECT_TRUE(app.root->MessageUtilisateur->estAffiche());
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Liste refusée");
    // A good second list does not make up for the refused first one.
    answerDestinations({"30"});
    EXPECT_EQ(view().state(), "ChargeSrcDest");
    // Long enough for the message to close by itself, which must not move the root to another
    // state.
    platform.loopImpl.advance(5000);
    EXPECT_FALSE(app.root->MessageUtilisateur->estAffiche());
    EXPECT_EQ(state(), "PrepareTelco") << "no state to go to";
}

TEST_F(SingleRemote, TheBackgroundShowsTheThreeCategoriesAndRefreshesForTheNextActivity) {
    showPages(pageDocument({0}));
    mcBoutonInterface* background = skinned(in("mcFondTelco"));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->picturePath(), "img/skins/mcFondTU.png");
    EXPECT_EQ(background->getTexte(1) + "|" + background->getTexte(2) + "|" + background->getTexte(3), "Lecteur 7|TV|Ampli");
    EXPECT_TRUE(at("mcRacine/clipTelcoUnique")->visible());
    // The background pointer is kept across the trip home and read again below, so the view has to
    // reuse that button and change its captions rather than build a new one.
    app.root->gotoAccueil();
    EXPECT_FALSE(at("mcRacine/clipTelcoUnique")->visible());
    openActivity("8");
    EXPECT_EQ(background->getTexte(1), "Lecteur 8");
    EXPECT_TRUE(at("mcRacine/clipTelcoUnique")->visible()) << "visible again once its picture has reloaded";
}

TEST_F(SingleRemote, TheTwoCaptionBackgroundIsChosenByTheTerminal) {
    terminal("<MasquerTU3>1</MasquerTU3><ButtonScale>100</ButtonScale>");
    openActivity("7");
    // Both backgrounds have the same size and number of zones in the test skin, so the picture
    // path is what tells them apart.
    EXPECT_EQ(skinned(in("mcFondTelco"))->picturePath(), "img/skins/mcFondTU2.png");
}

TEST_F(SingleRemote, WithoutItsBackgroundPictureThePageIsStillShown) {
    platform.storageImpl.remove("img/skins/mcFondTU.png");
    showPages(pageDocument({0}));
    // The second visit is the one that matters: the view is hidden on leaving and shown again once
    // its picture has reloaded, so a load that fails must end the wait as well.
    app.root->gotoAccueil();
    openActivity("7");
    answerDestinations({"30"});
    reply("InterfaceTU.php", pageDocument({0}));
    EXPECT_TRUE(at("mcRacine/clipTelcoUnique")->visible());
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"101"}));
}

// Bottom buttons.

TEST_F(SingleRemote, BottomButtonsAreMadeOnceForListsWithAChoice) {
    // A single source offers no choice and gets no button, so the destination button takes the
    // first place, at x = 8.
    showPages(pageDocument({0}), {"20"}, {"30", "31"});
    EXPECT_FALSE(at(in("BtnSource")));
    ASSERT_TRUE(at(in("BtnDest")));
    EXPECT_EQ(at(in("BtnDest"))->x(), 8);
    EXPECT_EQ(at(in("BtnDest"))->y(), 610);
    openActivity("8");
    // With a choice of sources the missing button is added in first place, and the other moves
    // right by its width of 140 and a gap of 2, to 150.
    answerSources({"20", "21", "22"});
    ASSERT_TRUE(at(in("BtnSource")));
    EXPECT_EQ(at(in("BtnSource"))->x(), 8);
    EXPECT_EQ(at(in("BtnDest"))->x(), 8 + 140 + 2);
    // A later activity with no choice keeps them.
    openActivity("9");
    answerSources({"20"});
    answerDestinations({"30"});
    EXPECT_TRUE(at(in("BtnSource")) && at(in("BtnDest")));
    std::size_t dests = 0;
    // Counted by name among the children, because a lookup by path returns one element even if a
    // second had been added.
    for (std::size_t i = 0; i < view().numChildren(); ++i) dests += view().childAt(i)->name() == "BtnDest";
    EXPECT_EQ(dests, 1u);
}

// Pages and the navigator.

TEST_F(SingleRemote, PagesStopAtTheFirstEmptyIndex) {
    showPages(pageDocument({0, 1, 3}));
    // The index of the last page, not a count: pages 0 and 1 give 1, and page 3 is left out
    // because index 2 is empty.
    EXPECT_EQ(view().iMaxPage(), 1);
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"101"}));
    EXPECT_EQ(visibleDots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(markedDot(), 0);
    EXPECT_TRUE(navigator()->visible());
    EXPECT_EQ(navigator()->y(), 625);
    // Online, against the right edge of the 1268-point background: the width is slot 2's x.
    EXPECT_EQ(navigator()->navigateurWidth, 90);
    EXPECT_EQ(navigator()->x(), 1268 - 90);
    // The layer's offset places the action grid inside the view, so it stays the same on each
    // page.
    EXPECT_EQ(view().actionsLayer()->x(), 6);
    EXPECT_EQ(view().actionsLayer()->y(), 8);

    swipe(in("mcFondTelco"), -150, 0);
    EXPECT_EQ(view().iCurPage(), 1);
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"102"}));
    EXPECT_EQ(markedDot(), 1);
    swipe(in("mcFondTelco"), -150, 0);
    EXPECT_EQ(view().iCurPage(), 1) << "page 3 lies beyond the gap";
    swipe(in("mcFondTelco"), 150, 0);
    // The first swipe back reaches page 0 and the second must stay there: pages do not wrap round.
    swipe(in("mcFondTelco"), 150, 0);
    EXPECT_EQ(view().iCurPage(), 0);
}

TEST_F(SingleRemote, APageCommandReachesPagesBeyondTheGap) {
    // Page commands count from 1 while iCurPage counts from 0, so PAGE-4 leads to index 3 and
    // PAGE-2 to index 1.
    showPages(pageDocument({0, 1, 3}, qorAction("150", "mcA1", "QOR:PAGE-4") + qorAction("151", "mcA5", "QOR:PAGE-2")));
    tap(in("mcActions/151"));
    EXPECT_EQ(view().iCurPage(), 1);
    EXPECT_EQ(markedDot(), 1);
    // Back to page 0, where action 150 lies.
    swipe(in("mcFondTelco"), 150, 0);
    tap(in("mcActions/150"));
    EXPECT_EQ(view().iCurPage(), 3);
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"103"}));
    EXPECT_EQ(markedDot(), 3) << "the slot is marked though it is not shown";
    // A page command goes through the action buttons but sends nothing, so it must leave the
    // engine free for the next touch.
    EXPECT_FALSE(app.emetteur.bActionEnCours());
}

TEST_F(SingleRemote, TenPagesShowEightDotsAndTheLastPagesAreReachedBySwipes) {
    std::vector<int> pages;
    for (int i = 0; i < 10; ++i) pages.push_back(i);
    showPages(pageDocument(pages));
    EXPECT_EQ(visibleDots(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The width is the x of the first slot not shown: slot 8 after eight dots, just as slot 2
    // after two dots.
    EXPECT_EQ(navigator()->navigateurWidth, navigator()->slot(8)->x());
    // Nine swipes from page 0 reach index 9, the last of the ten pages.
    for (int i = 0; i < 9; ++i) swipe(in("mcFondTelco"), -150, 0);
    EXPECT_EQ(view().iCurPage(), 9);
    EXPECT_EQ(markedDot(), -1) << "page 9 has no slot";
    swipe(in("mcFondTelco"), 150, 0);
    // Slot 8 exists and takes the mark, though only dots 0 to 7 are visible.
    EXPECT_EQ(markedDot(), 8);
}

TEST_F(SingleRemote, TappingADotTurnsToItsPage) {
    showPages(pageDocument({0, 1, 2}));
    // Dot names count from 0, unlike page commands: Page2 leads to index 2, the third page.
    tap(in("NavigateurPage/Page2"));
    EXPECT_EQ(view().iCurPage(), 2);
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"103"}));
    EXPECT_EQ(markedDot(), 2);
    // The dot of the page shown draws it again.
    std::size_t loads = platform.picturesImpl.loads.size();
    tap(in("NavigateurPage/Page2"));
    // Drawing the page again loads its pictures again, so a larger count of loads proves the
    // redraw.
    EXPECT_GT(platform.picturesImpl.loads.size(), loads);
    EXPECT_EQ(markedDot(), 2);
}

TEST_F(SingleRemote, TheDotsLooksAreCentredOnTheirSlot) {
    showPages(pageDocument({0, 1}));
    CurseurNavigateur* dot = navigator()->slot(0);
    // Half of each picture, negated: -8 for the 16-point one and -6 for the 12-point one. The
    // slot's own origin is therefore the middle of the dot, and the two looks share one centre.
    EXPECT_EQ(dot->mcCurseurPageOn->x(), -8);
    EXPECT_EQ(dot->mcCurseurPageOff->y(), -6);
    EXPECT_TRUE(dot->mcCurseurPageOn->visible());
    EXPECT_FALSE(dot->mcCurseurPageOff->visible());
}

TEST_F(SingleRemote, InLocalModeTheNavigatorIsCentred) {
    app.globals.setCfgLocale("1");
    app.globals.setSiteURL(app.globals.siteLocal());
    auto& s = platform.storageImpl;
    // Stored files replace the three answers of the service, so they have to be there before the
    // activity is opened.
    s.write("fSrcCptbl_1.xml", "<L><SrcCptbl KCtgr=\"30\">" + entries("Source", {"20"}) + "</SrcCptbl></L>");
    s.write("fDestCptbl_1.xml", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30"}) + "</DestCptbl></L>");
    s.write("interfaceTU_1_7.xml", pageDocument({0, 1}));
    openActivity("7");
    ASSERT_TRUE(navigator());
    // (1268 - 90) / 2 = 589, against 1178 when online.
    EXPECT_EQ(navigator()->x(), (1268 - 90) / 2.0);
    // Local mode must not make a single request.
    EXPECT_EQ(platform.httpImpl.count(), 0u);
}

TEST_F(SingleRemote, ARemoteWithoutActionsShowsAnEmptyPageWithoutNavigator) {
    showPages("<Interface/>");
    // A valid document without actions still gets a layer, only an empty one; a Msg document gets
    // none, as the next test shows.
    EXPECT_TRUE(view().actionsLayer());
    EXPECT_TRUE(shownActions().empty());
    EXPECT_FALSE(navigator()->visible());
}

TEST_F(SingleRemote, AMsgPageDocumentDrawsNothing) {
    showPages("<R><Msg>MsgErrListe</Msg></R>");
    EXPECT_FALSE(view().actionsLayer());
    // Unlike a Msg in answer to a list request, this one is not shown to the user.
    EXPECT_FALSE(app.root->MessageUtilisateur->estAffiche());
}

TEST_F(SingleRemote, HiddenDotsLeaveOnlySwipesAndCommands) {
    terminal("<ActiviteAuto>1</ActiviteAuto><MasquerPuces>1</MasquerPuces><Gestuelle>1</Gestuelle><ButtonScale>100</ButtonScale>");
    showPages(pageDocument({0, 1}));
    // The navigator is not made at all here, rather than made and hidden.
    EXPECT_FALSE(navigator());
    EXPECT_FALSE(at(in("NavigateurPage")));
    swipe(in("mcFondTelco"), -150, 0);
    EXPECT_EQ(view().iCurPage(), 1);
}

TEST_F(SingleRemote, AfterAPageDrawTheEngineIsFreeAndTheFourthCaptionIsEmpty) {
    showPages(pageDocument({0, 1}));
    // Prepares what the page draw has to undo: an action begun in the engine and a text in the
    // fourth caption. Without this the checks after the swipe would pass even if the draw cleared
    // nothing.
    app.emetteur.EffetDown();
    skinned(in("mcFondTelco"))->setTexte(4, "info");
    swipe(in("mcFondTelco"), -150, 0);
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(skinned(in("mcFondTelco"))->getTexte(4), "");
}

TEST_F(SingleRemote, PerPageBackgroundsFollowThePage) {
    pugi::xml_node entries = app.globals.skinXML()->document_element().child("PlateForme");
    for (const char* name : {"mcFondTU", "mcFondBandeauH"}) {
        // Marks both pictures in the skin document the application already holds, so what is built
        // from now on sees the new attributes.
        pugi::xml_node dimension = entries.find_child_by_attribute("Skin", "ref", name).child("dimension");
        dimension.append_attribute("perso") = name;
        dimension.append_attribute("activiteAV") = "1";
    }
    // SetUp built the banner from the unmarked skin, so it is taken down and made again to pick up
    // the change.
    app.root->removeChild(app.root->clipFondBandeauH.get());
    app.root->clipFondBandeauH = app.root->addBelowMessage(app.makeScreen(ScreenKey::Banner));
    app.globals.setFondPersoActivite("2");
    showPages(pageDocument({0, 1, 2, 3}));
    tap(in("NavigateurPage/Page3"));
    auto& loads = platform.picturesImpl.loads;
    // The name joins skin entry, activity and page: mcFondTU_7_3 is for activity 7, page 3.
    EXPECT_NE(std::find(loads.begin(), loads.end(), "img/skins/fondperso/mcFondTU_7_3.png"), loads.end());
    EXPECT_NE(std::find(loads.begin(), loads.end(), "img/skins/fondperso/mcFondBandeauH_7_3.png"), loads.end());
    // Another activity starts again on page 0, with its page-0 backgrounds.
    loads.clear();
    openActivity("8");
    answerSources({"20", "21"});
    reply("InterfaceTU.php", pageDocument({0, 1}));
    // The view was on page 3, and the new activity must not inherit that.
    EXPECT_EQ(view().iCurPage(), 0);
    EXPECT_EQ(markedDot(), 0);
    EXPECT_NE(std::find(loads.begin(), loads.end(), "img/skins/fondperso/mcFondTU_8_0.png"), loads.end());
    EXPECT_NE(std::find(loads.begin(), loads.end(), "img/skins/fondperso/mcFondBandeauH_8_0.png"), loads.end());
}

// Gestures.

TEST_F(SingleRemote, WithoutGesturesTheBackgroundIgnoresSwipesButActionsStillTurnPages) {
    terminal("<ActiviteAuto>1</ActiviteAuto><Gestuelle>0</Gestuelle><ButtonScale>100</ButtonScale>");
    showPages(pageDocument({0, 1, 2}));
    swipe(in("mcFondTelco"), -150, 0);
    EXPECT_EQ(view().iCurPage(), 0);
    // The same movement begun on an action still turns the page, and the action's own code must
    // not go out with it.
    swipe(in("mcActions/101"), -150, 0);
    EXPECT_EQ(view().iCurPage(), 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SingleRemote, AReleaseOverTheBackgroundCancelsThePendingAction) {
    showPages(pageDocument({0}));
    press(in("mcActions/101"));
    display::Point p = centre(in("mcActions/101"));
    // The button picture is 40 points high, so 45 points below its centre is off the button and
    // over the background.
    finger.release(display::Point{p.x, p.y + 45});
    platform.loopImpl.runPending();
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    // An ordinary tap afterwards sends exactly one code, so nothing of the cancelled press was
    // left waiting.
    tap(in("mcActions/101"));
    EXPECT_EQ(sent(), (std::vector<std::string>{"p0"}));
}

TEST_F(SingleRemote, VerticalSwipesOpenTheDialogsInSourceDestinationMode) {
    showPages(pageDocument({0}), {"20"}, {"30", "31"});
    // Up opens the sources and, further down, the opposite swipe opens the destinations.
    swipe(in("mcFondTelco"), 0, -150);
    mcDialog* d = view().dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->strSourceDest, "Source");
    EXPECT_EQ(d->mcSourceDest->numChildren(), 0u) << "the only compatible source is the current one";
    // The swipe opens the dialog even though a single source gives no button for it.
    EXPECT_FALSE(at(in("BtnSource")));
    tap(in("mcSrcDestDialog/BtnFermer"));
    swipe(in("mcFondTelco"), 0, 150);
    ASSERT_TRUE(view().dialog());
    EXPECT_EQ(view().dialog()->strSourceDest, "Dest");
    EXPECT_TRUE(at(in("mcSrcDestDialog/mcSourceDest/mcSourceDest31")));
}

// The source and destination dialog.

TEST_F(SingleRemote, TheDialogOffersTheOtherSourcesAndSwitchesActivity) {
    showPages(pageDocument({0}), {"20", "21", "22", "23", "24", "25"}, {"30"});
    tap(in("BtnSource"));
    EXPECT_EQ(at(in("BtnSource"))->alpha(), 1);
    mcDialog* d = view().dialog();
    ASSERT_TRUE(d);
    // 240 centres the 800-point panel on a width of 1280.
    EXPECT_EQ(d->mcClipSkinFond->x(), 240);
    EXPECT_DOUBLE_EQ(d->mcClipSkinFond->y(), 350 / 2.6);
    EXPECT_EQ(d->mcClipSkinFond->getTexte(1), "Sources");
    EXPECT_EQ(d->BtnFermer->x(), 256);
    // The panel is 400 high and the button 40, so the button ends 18 points above the panel's
    // lower edge.
    EXPECT_DOUBLE_EQ(d->BtnFermer->y(), 350 / 2.6 + 400 - 18 - 40);
    EXPECT_EQ(d->mcSourceDest->x(), 240 + 24);
    EXPECT_FALSE(at(in("mcSrcDestDialog/mcSourceDest/mcSourceDest20"))) << "the current source is left out";
    // Rows of 180-point buttons in an 800-point panel: four to a row.
    struct Place {
        const char* key;
        double x, y;
    } places[] = {{"21", 0, 0}, {"22", 182, 0}, {"24", 546, 0}, {"25", 0, 44}};
    // Columns are 182 apart (180 and a gap of 2) and rows 44 apart (40 and a gap of 4). Key 24 is
    // fourth, at 3 * 182 = 546; a fifth would start at 728 and end at 908, past the panel's 800,
    // so 25 begins the second row.
    for (const Place& p : places) {
        display::Element* b = at(in("mcSrcDestDialog/mcSourceDest/mcSourceDest") + p.key);
        ASSERT_TRUE(b) << p.key;
        EXPECT_EQ(b->x(), p.x) << p.key;
        EXPECT_EQ(b->y(), p.y) << p.key;
    }
    platform.httpImpl.clear();
    tap(in("mcSrcDestDialog/mcSourceDest/mcSourceDest23"));
    EXPECT_FALSE(at("mcRacine/clipTelcoUnique")->visible());
    EXPECT_FALSE(view().dialog()->visible()) << "hidden with the view, not removed";
    EXPECT_EQ(home().KCategorie1Sel, "23");
    // The choice gives a new pair, 23 with 30, and the service is asked which activity belongs to
    // it.
    EXPECT_NE(openUrl("fgetSourceDestination").find("&KCategorie1=23&KCategorie2=30&var="), std::string::npos);
    reply("fgetSourceDestination", "<L><Thematique KCtgr1=\"23\" KCtgr2=\"30\"><KThematique>12</KThematique>"
                                   "<KCategorie1>23</KCategorie1><KCategorie2>30</KCategorie2></Thematique></L>");
    EXPECT_EQ(view().state(), "ChargeSrcDest");
    // The answer starts the whole path again, with the destinations of the new source.
    EXPECT_NE(openUrl("fgetDestCompatible").find("&KCategorie=23&"), std::string::npos);
}

// The new activity of a choice in the dialog cannot be loaded: the user is told and is back on
// the remote, not before a blank screen.
TEST_F(SingleRemote, AChoiceWhoseActivityFailsReturnsToTheRemote) {
    showPages(pageDocument({0, 1}), {"20", "21"}, {"30"});
    tap(in("BtnSource"));
    tap(in("mcSrcDestDialog/mcSourceDest/mcSourceDest21"));
    ASSERT_FALSE(at("mcRacine/clipTelcoUnique")->visible());
    // The view is hidden while the activity is looked up, so a failure has to bring it back
    // explicitly.
    ASSERT_TRUE(platform.httpImpl.fail("fgetSourceDestination"));
    platform.loopImpl.runPending();
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Pas de réseau");
    EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), std::nullopt);
    EXPECT_TRUE(at("mcRacine/clipTelcoUnique")->visible());
    EXPECT_FALSE(view().dialog()) << "the dialog is closed";
    EXPECT_TRUE(view().actionsLayer()->visible());
    // The page drawn before the choice is still there; the failure costs the user no page.
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"101"}));

    // Gone home meanwhile: the failure leaves the home screen in front.
    platform.loopImpl.advance(5000);
    tap(in("BtnSource"));
    // Source 20 can be picked now because the failed choice left 21 as the current source, and the
    // dialog leaves the current one out.
    tap(in("mcSrcDestDialog/mcSourceDest/mcSourceDest20"));
    // Going home before the failure arrives is the point here: the late answer must not bring the
    // remote back over the home screen.
    app.root->gotoAccueil();
    ASSERT_TRUE(platform.httpImpl.fail("fgetSourceDestination"));
    platform.loopImpl.runPending();
    EXPECT_FALSE(at("mcRacine/clipTelcoUnique")->visible());
}

TEST_F(SingleRemote, ClosingTheDialogChangesNothingElse) {
    showPages(pageDocument({0, 1}), {"20"}, {"30", "31"});
    // Leaves page 0 first, so that finding page 1 after closing shows the page was really kept.
    swipe(in("mcFondTelco"), -150, 0);
    tap(in("BtnDest"));
    ASSERT_TRUE(view().dialog());
    EXPECT_EQ(view().dialog()->mcClipSkinFond->getTexte(1), "Destinations");
    EXPECT_FALSE(at(in("mcSrcDestDialog/mcSourceDest/mcSourceDest30")));
    tap(in("mcSrcDestDialog/BtnFermer"));
    EXPECT_FALSE(view().dialog());
    EXPECT_EQ(view().iCurPage(), 1);
    // Opening and closing the dialog sends nothing, since its lists were already loaded.
    EXPECT_EQ(platform.httpImpl.openCount(), 0u);
}

// Activity mode.

class SingleRemoteActivities : public SingleRemote {
protected:
    void SetUp() override {
        SingleRemote::SetUp();
        // Replaces the terminal after the base set-up; ActiviteAuto 0 is what makes the view work
        // with a list of activities instead of the two compatible lists.
        terminal("<ActiviteAuto>0</ActiviteAuto><Gestuelle>1</Gestuelle><ButtonScale>100</ButtonScale>");
        app.globals.setDemarrage(false);
    }
    static std::string activities() {
        // Activity 7 is the pair that openActivity uses by default, 20 and 30, so it is the
        // running one. Activity 8 differs in its source and carries FndPrs 1, which shows up in
        // the globals when it is chosen.
        return "<L><Activite><KCtgr1>20</KCtgr1><KCtgr2>30</KCtgr2><KThmtq>7</KThmtq><LActvt>Film</LActvt><PosH>1</PosH></Activite>"
               "<Activite><KCtgr1>21</KCtgr1><KCtgr2>30</KCtgr2><KThmtq>8</KThmtq><LActvt>Radio</LActvt><PosH>1</PosH>"
               "<FndPrs>1</FndPrs></Activite></L>";
    }
    void showActivityPages(const std::string& document) {
        openActivity("7");
        // One request takes the place of the two compatible lists, and the page document is asked
        // for after it.
        reply("Membre_Thematique.php?Cmde=getAll", activities());
        reply("InterfaceTU.php", document);
    }
};

TEST_F(SingleRemoteActivities, TheActivityButtonOpensTheListWithTheCurrentActivityMarked) {
    showActivityPages(pageDocument({0, 1}));
    ASSERT_TRUE(navigator() && navigator()->visible());
    ASSERT_TRUE(at(in("BtnActivite")));
    EXPECT_TRUE(at(in("BtnActivite"))->visible());
    tap(in("BtnActivite"));
    display::Element* list = at(in("mcActivites"));
    ASSERT_TRUE(list && list->visible());
    EXPECT_EQ(list->x(), 18);
    EXPECT_EQ(list->y(), 68);
    EXPECT_FALSE(at(in("mcFondTelco"))->visible());
    EXPECT_FALSE(at(in("BtnActivite"))->visible());
    EXPECT_FALSE(view().actionsLayer()->visible());
    EXPECT_FALSE(navigator()->visible()) << "the page dots go with the page";
    EXPECT_EQ(captionColour(in("mcActivites/Activite_7")), Selected);
    EXPECT_EQ(captionColour(in("mcActivites/Activite_8")), Normal);

    tap(in("mcActivites/Activite_8"));
    // Choosing removes the list at once, before the service has answered.
    EXPECT_FALSE(at(in("mcActivites")));
    EXPECT_EQ(home().KCategorie1Sel, "21");
    EXPECT_EQ(app.globals.FondPersoActivite(), "1");
    EXPECT_NE(openUrl("fgetSourceDestination").find("&KCategorie1=21&KCategorie2=30&var="), std::string::npos);
}

TEST_F(SingleRemoteActivities, ChoosingTheRunningActivityClosesTheListAndSendsNothing) {
    showActivityPages(pageDocument({0}));
    // Taken before the list is opened, so the comparison below covers the opening as well as the
    // choice.
    std::size_t requests = platform.httpImpl.count();
    std::string rootState = state();
    tap(in("BtnActivite"));
    tap(in("mcActivites/Activite_7"));
    EXPECT_FALSE(at(in("mcActivites")));
    EXPECT_TRUE(view().actionsLayer()->visible());
    EXPECT_TRUE(at(in("BtnActivite"))->visible());
    EXPECT_EQ(platform.httpImpl.count(), requests);
    EXPECT_EQ(home().KCategorie1Sel, "20");
    EXPECT_EQ(state(), rootState);
}

// A page dot tapped while the activity list is open: the list closes before the page is drawn,
// so no page button lies beside the list.
// The page dots are not drawn under the list, so no page turns behind it; they come back with
// the page, and a page drawn all the same (a page command) closes the list first.
TEST_F(SingleRemoteActivities, TheDotsHideUnderTheListAndAPageDrawnClosesItFirst) {
    showActivityPages(pageDocument({0, 1}));
    tap(in("BtnActivite"));
    ASSERT_TRUE(at(in("mcActivites")));
    EXPECT_FALSE(navigator()->visible());
    // gotoPage counts from 1, like the page commands, so 2 gives index 1. Calling it directly
    // stands for a page drawn while the list is open, as the dots cannot be tapped then.
    view().gotoPage(2);
    EXPECT_FALSE(at(in("mcActivites")));
    EXPECT_EQ(view().iCurPage(), 1);
    EXPECT_TRUE(navigator()->visible());
    EXPECT_TRUE(view().actionsLayer()->visible());
    EXPECT_TRUE(at(in("mcFondTelco"))->visible());
    EXPECT_TRUE(at(in("BtnActivite"))->visible());
    EXPECT_EQ(shownActions(), (std::vector<std::string>{"102"}));
}

TEST_F(SingleRemoteActivities, QorActivitiesAndVerticalSwipesOpenTheList) {
    showActivityPages(pageDocument({0}, qorAction("150", "mcA1", "QOR:ACTIVITES")));
    tap(in("mcActions/150"));
    EXPECT_TRUE(at(in("mcActivites")));
    // Opening the list ends the action, so the engine is not left busy.
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    tap(in("mcActivites/Activite_8"));
    reply("fgetSourceDestination", "<L><Thematique KCtgr1=\"21\" KCtgr2=\"30\"><KThematique>8</KThematique></Thematique></L>");
    // The activities are asked for again at each opening of an activity, before its page.
    reply("Membre_Thematique.php?Cmde=getAll", activities());
    reply("InterfaceTU.php", pageDocument({0}));
    // The swipe that opens the destination dialog in the other mode opens the activity list here.
    swipe(in("mcFondTelco"), 0, 150);
    EXPECT_TRUE(at(in("mcActivites")));
}

TEST_F(SingleRemoteActivities, NoActivityButtonForASingleActivityOrWhenTheTerminalHidesIt) {
    openActivity("7");
    reply("Membre_Thematique.php?Cmde=getAll",
          "<L><Activite><KCtgr1>20</KCtgr1><KCtgr2>30</KCtgr2><KThmtq>7</KThmtq></Activite></L>");
    // One activity is enough to go on to the page; it only leaves nothing to choose, hence no
    // button.
    EXPECT_EQ(view().state(), "AfficheTelco");
    EXPECT_FALSE(at(in("BtnActivite")));
    // The mode is repeated because this replaces the whole terminal document. Two activities are
    // answered this time, so the terminal setting alone accounts for the absent button.
    terminal("<ActiviteAuto>0</ActiviteAuto><MasquerBtnActivite>1</MasquerBtnActivite>");
    openActivity("8");
    reply("Membre_Thematique.php?Cmde=getAll", activities());
    EXPECT_FALSE(at(in("BtnActivite")));
}
