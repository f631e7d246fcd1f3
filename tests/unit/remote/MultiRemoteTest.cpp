/*
 * Checks the view that sets up to three remotes side by side for an activity, first through
 * functions that need no screen, then by taps and swipes on the whole view. Opening an activity
 * sends the requests and leaves them unanswered, so each test decides what arrives and in which
 * order. Remotes 1 and 2 wait for their source or destination list before they ask for their
 * equipment's pages, while remote 3 asks at once. Edit mode, the equipment and source lists and
 * the return home are then tried on a view that has been answered.
 */
#include "EquipmentRemoteFixture.h"
#include "remote/EditBarVisibility.h"
#include "remote/EquipmentRemote.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/mcAccueil.h"
#include "remote/mcAction.h"
#include "remote/mcActions.h"
#include "remote/mcTelco.h"
#include "remote/mcTelecommandes.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// The living room: two boxes (category 20, the second the default), a TV (30), an amplifier on
// a USB-UIRT (50); category 40 has equipment in another room only.
const char* Equipment = R"(<M><Salle KSll="1">
<Mtrl KMtrl="5"><KMtrl>5</KMtrl><KCtgr>20</KCtgr><LCtgr>Box</LCtgr><LMrqu>Orange</LMrqu><LMtrl>TV 6</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL><Dft>0</Dft></Mtrl>
<Mtrl KMtrl="6"><KMtrl>6</KMtrl><KCtgr>20</KCtgr><LCtgr>Box</LCtgr><LMrqu>Apple</LMrqu><LMtrl>TV 4K</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL><Dft>1</Dft></Mtrl>
<Mtrl KMtrl="7"><KMtrl>7</KMtrl><KCtgr>30</KCtgr><LCtgr>TV</LCtgr><LMrqu>Samsung</LMrqu><LMtrl>Q80</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL><Dft>1</Dft></Mtrl>
<Mtrl KMtrl="8"><KMtrl>8</KMtrl><KCtgr>50</KCtgr><LCtgr>Ampli</LCtgr><LMrqu>Onkyo</LMrqu><LMtrl>TX</LMtrl><PltPr>0</PltPr><Dft>1</Dft></Mtrl>
</Salle><Salle KSll="2"><Mtrl KMtrl="9"><KMtrl>9</KMtrl><KCtgr>40</KCtgr><LMrqu>Tivoli</LMrqu></Mtrl></Salle></M>)";


// One plain action per page given, of the equipment, on the remote grid; its code names it.

} // namespace

// The slot table and the default equipment, without a screen.

TEST(MultiRemoteSlots, RemotesPerActivityCategories) {
    // One row gives the three categories of an activity and the slots expected from them, as name,
    // category and x.
    struct Case {
        const char* what;
        std::string k1, k2, k3;
        std::vector<std::tuple<std::string, std::string, double>> slots;
    };
    // A second category equal to the first drops remote 2, and remote 3 moves up to 427. A third
    // equal to the second is dropped only if remote 2 exists: 20, 30, 30 gives two remotes, but
    // 20, 20, 20 keeps remote 3. An empty third category still gets its slot at 854.
    const Case cases[] = {
        {"distinct", "20", "30", "50", {{"clipKCategorie1", "20", 0}, {"clipKCategorie2", "30", 427}, {"clipKCategorie3", "50", 854}}},
        {"equal first two", "20", "20", "50", {{"clipKCategorie1", "20", 0}, {"clipKCategorie3", "50", 427}}},
        {"all equal", "20", "20", "20", {{"clipKCategorie1", "20", 0}, {"clipKCategorie3", "20", 427}}},
        {"third as the second", "20", "30", "30", {{"clipKCategorie1", "20", 0}, {"clipKCategorie2", "30", 427}}},
        {"empty third", "20", "30", "", {{"clipKCategorie1", "20", 0}, {"clipKCategorie2", "30", 427}, {"clipKCategorie3", "", 854}}},
    };
    for (const Case& c : cases) {
        // Collected as tuples so that one comparison covers the number of slots, their order and
        // their contents.
        std::vector<std::tuple<std::string, std::string, double>> got;
        for (const auto& s : mcTelecommandes::slotsFor(c.k1, c.k2, c.k3)) got.emplace_back(s.name, s.category, s.x);
        EXPECT_EQ(got, c.slots) << c.what;
    }
}

TEST(MultiRemoteSlots, DefaultEquipmentIsTheLastMarkedElseTheFirst) {
    struct Case {
        const char* marks; // one character per equipment: its Dft
        int chosen;
    };
    // The last mark wins: "101" marks indexes 0 and 2 and gives 2. With no mark the result is 0,
    // and an empty list gives 0 as well, so the index alone does not prove that there is any
    // equipment.
    for (Case c : {Case{"", 0}, Case{"000", 0}, Case{"010", 1}, Case{"101", 2}, Case{"110", 1}}) {
        pugi::xml_document doc;
        pugi::xml_node mtrls = doc.append_child("Mtrls");
        for (const char* m = c.marks; *m; ++m) mtrls.append_child("Mtrl").append_child("Dft").text().set(std::string(1, *m).c_str());
        EXPECT_EQ(EquipmentRemote::defaultEquipment(mtrls), c.chosen) << c.marks;
    }
    // The room's equipment of one category, in document order.
    XmlDocument list = EquipmentRemote::equipmentOfCategory(parse(Equipment), "1", "20");
    std::vector<std::string> keys;
    for (pugi::xml_node m : list->document_element().children("Mtrl")) keys.push_back(m.attribute("KMtrl").value());
    EXPECT_EQ(keys, (std::vector<std::string>{"5", "6"}));
    // Category 40 exists only in room 2, so the result for room 1 is a document without a single
    // Mtrl, not a missing document.
    EXPECT_FALSE(EquipmentRemote::equipmentOfCategory(parse(Equipment), "1", "40")->document_element().child("Mtrl"));
}

TEST(MultiRemoteEditBar, VisibilityTable) {
    using S = EditBarVisibility::State;
    // The base state for the edit mode rows. maxPage is the index of the last page, so 2 means
    // three pages.
    auto editing = [] {
        S s;
        s.documentLoaded = true;
        s.editMode = true;
        s.maxPage = 2;
        return s;
    };
    // The defaults describe an action that can be learnt, so each row changes just the one
    // condition it is about.
    auto selected = [&](const std::string& driver, bool learnable = true, bool holdsAction = true) {
        S s = editing();
        s.elementSelected = true;
        s.selectedHoldsAction = holdsAction;
        s.selectedLearnable = learnable;
        s.driverCode = driver;
        return s;
    };
    // Leaves nothing selected, so these rows turn on the page's content and on whether a panel is
    // open.
    auto lastPage = [&](bool hasAction, bool panel = false) {
        S s = editing();
        s.onLastPage = true;
        s.pageHasAction = hasAction;
        s.editorPanelOpen = panel;
        return s;
    };
    // The states outside edit mode; each variant copies this one and changes a single member,
    // while the loading state keeps its defaults.
    S browsing;
    browsing.documentLoaded = true;
    browsing.maxPage = 2;
    S hiddenDots = browsing;
    hiddenDots.hideDots = true;
    S local = browsing;
    local.online = false;
    S loading;
    struct Case {
        const char* what;
        S state;
        // configurer, supprimer, pagePlus, apprentissage, navigator
        std::array<bool, 5> shown;
    };
    // Deleting needs a selected cell that holds an action. Learning also needs a learnable action
    // and a driver other than "0" or "6", and it takes the navigator's place. Adding a page needs
    // the last page, an action on it and no open panel. Hidden dots come back in edit mode, but a
    // single page has no navigator while browsing.
    const Case cases[] = {
        {"before the document", loading, {false, false, false, false, false}},
        {"browsing", browsing, {true, false, false, false, true}},
        {"browsing, dots hidden", hiddenDots, {true, false, false, false, false}},
        {"local mode", local, {false, false, false, false, true}},
        {"editing, nothing selected", editing(), {true, false, false, false, true}},
        {"editing, dots hidden", [&] { S s = editing(); s.hideDots = true; return s; }(), {true, false, false, false, true}},
        {"last page with actions", lastPage(true), {true, false, true, false, true}},
        {"last page empty", lastPage(false), {true, false, false, false, true}},
        {"last page, a panel open", lastPage(true, true), {true, false, false, false, true}},
        {"an infrared action selected", selected("7"), {true, true, false, true, false}},
        {"a USB-UIRT action selected", selected("0"), {true, true, false, false, true}},
        {"an IRTrans action selected", selected("6"), {true, true, false, false, true}},
        {"an action that cannot be learnt", selected("7", false), {true, true, false, false, true}},
        {"an empty cell selected", selected("7", true, false), {true, false, false, false, true}},
        {"one page only", [&] { S s = browsing; s.maxPage = 0; return s; }(), {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        EditBarVisibility v = EditBarVisibility::of(c.state);
        // The array follows the column order given in Case; a button added to the bar needs a
        // place in both.
        EXPECT_EQ((std::array<bool, 5>{v.configurer, v.supprimer, v.pagePlus, v.apprentissage, v.navigator}), c.shown)
            << c.what;
    }
}

// The view on the test platform.

class MultiRemote : public EquipmentRemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        setUpHome("1", Equipment);
    }
    // The categories go both to the globals and to the home screen's selections, because switching
    // source or destination later builds its request from those selections. The requests are left
    // open for the test to answer.
    void openActivity(const std::string& k1 = "20", const std::string& k2 = "30", const std::string& k3 = "50") {
        Globals& g = app.globals;
        g.setKThematique("7");
        g.setKCategorie1(k1);
        g.setKCategorie2(k2);
        g.setKCategorie3(k3);
        home().KCategorie1Sel = k1;
        home().KCategorie2Sel = k2;
        app.root->gotoEtat(RootState::PrepareTelco);
        platform.loopImpl.runPending();
    }
    // Source 20 with destination 30 and amplifier 50: every remote drawn.
    void showAll(const std::vector<std::string>& sources = {"20", "21"}, const std::vector<std::string>& destinations = {"30"}) {
        openActivity();
        // Both lists are answered before any page, since remotes 1 and 2 do not ask for their
        // equipment until their list is in.
        answerSources(sources);
        answerDestinations(destinations);
        answerPages("6", {0, 1});
        answerPages("7", {0});
        // Remote 3 gets three pages, so its swipes can turn pages although it has no list to open.
        answerPages("8", {0, 1, 2});
    }
    // Dereferences the cast directly, so call it only while the home screen exists.
    mcAccueil& home() { return *dynamic_cast<mcAccueil*>(app.root->clipAccueil.get()); }
    // Null once the view has been removed by a return home.
    mcTelecommandes* view() { return dynamic_cast<mcTelecommandes*>(app.root->clipTelecommandes.get()); }
    // Null when the activity gives no such slot, as for remote 2 when the first two categories are
    // equal.
    mcTelco* remote(int n) { return dynamic_cast<mcTelco*>(at(path(n))); }
    // For example, path(2, "mcActions") gives
    // "mcRacine/clipTelecommandes/clipKCategorie2/mcActions"; without a child it names the remote
    // itself.
    static std::string path(int n, const std::string& child = "") {
        return "mcRacine/clipTelecommandes/clipKCategorie" + std::to_string(n) + (child.empty() ? "" : "/" + child);
    }
    // False for an element that is missing as well as for one that is hidden; tests that must tell
    // these apart use at().
    bool shown(const std::string& p) {
        display::Element* e = at(p);
        return e && visibleOnScreen(e);
    }
};

TEST_F(MultiRemote, EachRemoteLoadsItsListAndItsDefaultEquipment) {
    openActivity();
    ASSERT_TRUE(view());
    EXPECT_EQ(app.navigation.ModuleCourant().get(), view());
    EXPECT_EQ(view()->y(), specificDevice::iPosYmcKCategorie);
    EXPECT_EQ(remote(1)->state(), "ChargeSrcDest");
    EXPECT_EQ(remote(2)->state(), "ChargeSrcDest");
    // Remote 3 has no list: its equipment loads at once.
    EXPECT_EQ(remote(3)->state(), "AfficheMateriel");
    // rfind with position 0 matches only at the start, so this checks how the URL begins. Remotes
    // 1 and 2 are still waiting, which makes remote 3's request for equipment 8 the one found.
    EXPECT_EQ(openUrl("Interface.php").rfind(std::string("http://svc/app/Interface.php?Cmde=fgetSome") + Ident + "1&", 0), 0u);
    EXPECT_NE(openUrl("Interface.php").find("&KMateriel=8&var="), std::string::npos);
    // The lists are asked for crosswise: sources by the destination's category 30, destinations by
    // the source's category 20.
    EXPECT_NE(openUrl("fgetSrcCompatible").find("&KCategorie=30&var="), std::string::npos);
    EXPECT_NE(openUrl("fgetDestCompatible").find("&KCategorie=20&var="), std::string::npos);
    // Until its list arrives a remote shows its background only.
    EXPECT_TRUE(shown(path(1, "mcFondTelco")));
    EXPECT_FALSE(shown(path(1, "mcBtnMateriel")));
    // Each remote takes a third of a width of 1280, with the slots at whole points 0, 427 and 854.
    EXPECT_EQ(remote(1)->x(), 0);
    EXPECT_EQ(remote(2)->x(), 427);
    EXPECT_EQ(remote(3)->x(), 854);

    answerSources({"20", "21"});
    answerDestinations({"30"});
    // The later of the two boxes marked default.
    EXPECT_TRUE(open("&KMateriel=6&"));
    EXPECT_TRUE(shown(path(1, "mcBtnMateriel")));
    EXPECT_EQ(skinned(path(1, "mcBtnMateriel"))->getTexte(2), "Apple");
    EXPECT_EQ(skinned(path(1, "mcFondTelco"))->picturePath(), "img/skins/mcFondTelco1.png");
    EXPECT_EQ(skinned(path(3, "mcFondTelco"))->picturePath(), "img/skins/mcFondTelco3.png");
    answerPages("6", {0, 1});
    // The layer at (6, 0) on the remote grid: mcA1 is at 39, 136.
    display::Element* action = at(path(1, "mcActions/101"));
    ASSERT_TRUE(action);
    // The action's place is relative to its layer, so within the remote it stands at 6 + 39 = 45,
    // 136.
    EXPECT_EQ(action->parent()->x(), 6);
    EXPECT_EQ(action->parent()->y(), 0);
    EXPECT_EQ(action->x(), 39);
    EXPECT_EQ(action->y(), 136);
    // The navigator against the right edge, the edit bar's first button shown.
    NavigateurPageTelco* dots = remote(1)->NavigateurPage;
    ASSERT_TRUE(dots);
    EXPECT_TRUE(dots->visible());
    EXPECT_EQ(dots->x(), 427 - dots->navigateurWidth);
    EXPECT_EQ(dots->y(), 625);
    EXPECT_TRUE(shown(path(1, "BtnConfigurer")));
    EXPECT_EQ(at(path(1, "BtnConfigurer"))->x(), 8);
    EXPECT_EQ(at(path(1, "BtnConfigurer"))->y(), 610);
    EXPECT_EQ(skinned(path(1, "BtnConfigurer"))->getTexte(1), "Configurer");
    for (const char* hidden : {"BtnSupprimer", "BtnPagePlus", "BtnApprentissage"}) EXPECT_FALSE(shown(path(1, hidden))) << hidden;
    // The delete and add page buttons share x 130; no row of the visibility table shows both. The
    // learn button follows at 130 + 150 + 2 = 282.
    EXPECT_EQ(at(path(1, "BtnSupprimer"))->x(), 8 + 120 + 2);
    EXPECT_EQ(at(path(1, "BtnPagePlus"))->x(), 8 + 120 + 2);
    EXPECT_EQ(at(path(1, "BtnApprentissage"))->x(), 8 + 120 + 2 + 150 + 2);

    // A press on remote 1 sends its equipment's code; one press at a time across the remotes.
    answerPages("7", {0});
    tap(path(1, "mcActions/101"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find("code6-101"), std::string::npos);
    // Action 101 exists in both remotes; the code sent tells which equipment the tap reached.
    tap(path(2, "mcActions/101"));
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_NE(sent()[1].find("code7-101"), std::string::npos);
}

// The parameter is true when the source list answers first, and false when the destination list
// does.
class MultiRemoteOrder : public MultiRemote, public ::testing::WithParamInterface<bool> {};

TEST_P(MultiRemoteOrder, EitherListMayAnswerFirst) {
    openActivity();
    if (GetParam()) answerSources({"20"});
    // An empty destination list still counts as an answer and lets remote 2 go on to its
    // equipment.
    answerDestinations({});
    if (!GetParam()) answerSources({"20"});
    // An empty group does not stop a remote.
    EXPECT_EQ(remote(1)->state(), "AfficheMateriel");
    EXPECT_EQ(remote(2)->state(), "AfficheMateriel");
    EXPECT_TRUE(open("&KMateriel=6&"));
    EXPECT_TRUE(open("&KMateriel=7&"));
}

INSTANTIATE_TEST_SUITE_P(Orders, MultiRemoteOrder, ::testing::Bool());

TEST_F(MultiRemote, AMsgListOrAnEmptyCategoryLeavesTheOtherRemotesWorking) {
    openActivity("20", "30", "40");
    // Category 40 has no equipment in this room: its slot stays empty.
    ASSERT_TRUE(remote(3));
    // The remote object is made all the same, without children, so code that walks the slots will
    // meet an empty remote here.
    EXPECT_EQ(remote(3)->numChildren(), 0u);
    EXPECT_EQ(remote(3)->state(), "EquipmentChoice");
    reply("fgetSrcCompatible", "<R><Msg>MsgErrListe</Msg></R>");
    EXPECT_TRUE(app.root->MessageUtilisateur->estAffiche());
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Liste refusée");
    // The refused list leaves remote 1 in its waiting state, with its background only and no
    // request for its pages. Remote 2 depends on its own list and carries on below.
    EXPECT_EQ(remote(1)->state(), "ChargeSrcDest");
    EXPECT_TRUE(shown(path(1, "mcFondTelco")));
    EXPECT_FALSE(shown(path(1, "mcBtnMateriel")));
    EXPECT_FALSE(open("&KMateriel=6&"));
    answerDestinations({"30"});
    answerPages("7", {0});
    EXPECT_TRUE(at(path(2, "mcActions/101")));
    // No message box target: the panel stays where it is once the message is gone.
    platform.loopImpl.advance(10000);
    EXPECT_EQ(state(), "PrepareTelco");
}

TEST_F(MultiRemote, AnotherEquipmentStartsOnItsFirstPage) {
    showAll();
    // Leaves page 0 first, so that being on page 0 with the next equipment shows a reset.
    swipe(path(1, "mcFondTelco"), -Gestures::SwipeLength, 0);
    EXPECT_EQ(remote(1)->iCurPage(), 1);
    // Remote 2's category holds one equipment: its button opens nothing.
    tap(path(2, "mcBtnMateriel"));
    EXPECT_FALSE(at(path(2, "mcMateriels")));

    tap(path(1, "mcBtnMateriel"));
    ASSERT_TRUE(shown(path(1, "mcMateriels")));
    EXPECT_FALSE(shown(path(1, "mcActions")));
    EXPECT_FALSE(remote(1)->NavigateurPage->visible());
    EXPECT_EQ(at(path(1, "mcMateriels"))->x(), 8);
    EXPECT_EQ(at(path(1, "mcMateriels"))->y(), 100);
    // Rows within the remote: two 200-point buttons fit side by side, the current one included.
    EXPECT_EQ(at(path(1, "mcMateriels/mcAutreMateriel0"))->x(), 0);
    // The second button starts at 200 + 2 = 202 and ends at 402, which fits within the remote's
    // 427 points.
    EXPECT_EQ(at(path(1, "mcMateriels/mcAutreMateriel1"))->x(), 202);
    EXPECT_EQ(at(path(1, "mcMateriels/mcAutreMateriel1"))->y(), 0);
    EXPECT_EQ(skinned(path(1, "mcMateriels/mcAutreMateriel0"))->getTexte(1), "Orange");
    EXPECT_EQ(skinned(path(1, "mcMateriels/mcAutreMateriel0"))->getTexte(2), "TV 6");
    // Titled with the category, the equipment shown marked.
    auto* title = dynamic_cast<display::TextField*>(at(path(1, "mcMateriels/TxtTitre")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textContent(), remote(1)->currentEquipment().child_value("LCtgr"));
    EXPECT_LT(title->y(), 0) << "above the first row";
    // The box category holds two pieces of equipment, so 1 - shownIndex is the other one,
    // whichever is in use.
    const int shownIndex = remote(1)->iCurMateriel;
    EXPECT_EQ(captionColour(path(1, "mcMateriels/mcAutreMateriel" + std::to_string(shownIndex))), Selected);
    EXPECT_EQ(captionColour(path(1, "mcMateriels/mcAutreMateriel" + std::to_string(1 - shownIndex))), Normal);
    // While the list is open the equipment button does not open it twice, nor a swipe the other list.
    swipe(path(1, "mcFondTelco"), 0, -Gestures::SwipeLength);
    // The swipe is ignored while the equipment list is open, so the source list is not even made.
    EXPECT_FALSE(at(path(1, "mcSourceDest")));

    tap(path(1, "mcMateriels/mcAutreMateriel0"));
    EXPECT_FALSE(shown(path(1, "mcMateriels")));
    // Three pages are answered here against two for the equipment before, so the last page index
    // of 2 must come from the new document.
    answerPages("5", {0, 1, 2});
    EXPECT_EQ(remote(1)->KMateriel, "5");
    EXPECT_EQ(remote(1)->iCurPage(), 0);
    EXPECT_EQ(remote(1)->iMaxPage(), 2);
    EXPECT_EQ(skinned(path(1, "mcBtnMateriel"))->getTexte(2), "Orange");
    EXPECT_EQ(at(path(1, "mcBtnMateriel"))->text("KMateriel"), "5");
    EXPECT_TRUE(shown(path(1, "mcActions/101")));
    tap(path(1, "mcActions/101"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find("code5-101"), std::string::npos);
}

TEST_F(MultiRemote, SwipesRouteByRemote) {
    showAll({"20", "21"}, {"30"});
    struct Case {
        int remote;
        double dx, dy;
        int page;             // the page shown after the swipe
        const char* listOpen; // the list the swipe opens, or ""
    };
    // The rows run in order on one view, each starting where the one before ended. Remote 1 goes
    // from page 0 to 1, stays on 1, then returns to 0; moving a row changes the page expected from
    // the next.
    const Case cases[] = {
        {1, -1, 0, 1, ""},            {1, -1, 0, 1, ""}, // the last page stays
        {1, 1, 0, 0, ""},             {1, 0, -1, 0, "mcSourceDest"},
        {2, 0, -1, 0, ""},            {2, 0, 1, 0, ""}, // a single compatible destination
        {3, -1, 0, 1, ""},            {3, 0, -1, 1, ""}, // remote 3 has no list
    };
    for (const Case& c : cases) {
        // The rows give directions only; the factor makes each movement exactly long enough to
        // count as a swipe.
        swipe(path(c.remote, "mcFondTelco"), c.dx * Gestures::SwipeLength, c.dy * Gestures::SwipeLength);
        EXPECT_EQ(remote(c.remote)->iCurPage(), c.page) << c.remote << " " << c.dx << "," << c.dy;
        for (const char* list : {"mcSourceDest", "mcMateriels"})
            EXPECT_EQ(shown(path(c.remote, list)), std::string(list) == c.listOpen) << c.remote << " " << list;
    }
    // The source list: every compatible source in rows, the current one included.
    EXPECT_TRUE(at(path(1, "mcSourceDest/mcSourceDest20")));
    // The source list opened by the fourth row is still open, since the later rows act on the
    // other remotes.
    EXPECT_EQ(at(path(1, "mcSourceDest/mcSourceDest21"))->x(), 182);
    EXPECT_EQ(skinned(path(1, "mcSourceDest/mcSourceDest21"))->getTexte(1), "L21");
    // Titled, the source in use marked.
    auto* title = dynamic_cast<display::TextField*>(at(path(1, "mcSourceDest/TxtTitre")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textContent(), "Sources");
    EXPECT_EQ(captionColour(path(1, "mcSourceDest/mcSourceDest20")), Selected);
    EXPECT_EQ(captionColour(path(1, "mcSourceDest/mcSourceDest21")), Normal);
}

TEST_F(MultiRemote, AnotherSourceOpensANewViewForTheNewActivity) {
    // Two sources and two destinations, because a list with a single entry does not open.
    showAll({"20", "21"}, {"30", "31"});
    display::ElementRef old(view()); // a new view may reuse the old one's memory: its reference tells
    // A swipe the other way from the one in the routing table; both vertical directions open the
    // list.
    swipe(path(1, "mcFondTelco"), 0, Gestures::SwipeLength);
    tap(path(1, "mcSourceDest/mcSourceDest21"));
    // The choice is stored in the home screen's selections before the activity is asked for, and
    // the other half of the pair stays as it was.
    EXPECT_EQ(home().KCategorie1Sel, "21");
    EXPECT_EQ(home().KCategorie2Sel, "30");
    EXPECT_NE(openUrl("Thematique.php").find("&KCategorie1=21&KCategorie2=30&var="), std::string::npos);
    // The answer is found by the pair 21 and 30, while its own categories, 20, 30 and 50, are
    // those of the new remotes. This is why remote 1 still works with category 20 although the
    // selection is 21.
    reply("Thematique.php", "<L><Thematique KCtgr1=\"21\" KCtgr2=\"30\"><KThematique>9</KThematique><KCategorie1>20</KCategorie1>"
                            "<KCategorie2>30</KCategorie2><KCategorie3>50</KCategorie3></Thematique></L>");
    ASSERT_TRUE(view());
    EXPECT_FALSE(old.get()) << "the old view is gone";
    int views = 0;
    // Counts the children by name, since a lookup by path would not reveal a second view left
    // beside the first.
    for (std::size_t i = 0; i < app.root->numChildren(); ++i) views += app.root->childAt(i)->name() == "clipTelecommandes";
    EXPECT_EQ(views, 1);
    // Remote 2 switches the destination.
    answerSources({"20", "21"});
    answerDestinations({"30", "31"});
    swipe(path(2, "mcFondTelco"), 0, -Gestures::SwipeLength);
    tap(path(2, "mcSourceDest/mcSourceDest31"));
    EXPECT_EQ(home().KCategorie2Sel, "31");
    // The request combines the new destination with source 21, chosen in the former view: the
    // selections outlive the view because the home screen holds them.
    EXPECT_NE(openUrl("Thematique.php").find("&KCategorie1=21&KCategorie2=31&var="), std::string::npos);
}

TEST_F(MultiRemote, EditModeMovesTheEditedRemoteToTheRightSlot) {
    showAll();
    tap(path(2, "BtnConfigurer"));
    EXPECT_TRUE(remote(2)->bConfiguration);
    // Remote 2 moves from 427 to 854 and the other two are hidden, which leaves the room to its
    // left free during editing.
    EXPECT_EQ(remote(2)->x(), 854);
    EXPECT_TRUE(remote(2)->visible());
    EXPECT_FALSE(remote(1)->visible());
    EXPECT_FALSE(remote(3)->visible());
    EXPECT_EQ(skinned(path(2, "BtnConfigurer"))->getTexte(1), "Terminer");
    // The placement editor stands in place of the actions layer: a tap on an action selects it
    // and sends nothing; a second one releases it.
    EXPECT_FALSE(at(path(2, "mcActions")));
    ASSERT_TRUE(at(path(2, "mcActionsModif/mcA1")));
    tap(path(2, "mcActionsModif/mcA1"));
    EXPECT_TRUE(sent().empty());
    // The editor keeps the element itself as its selection; a second tap on the same element
    // clears it.
    EXPECT_EQ(remote(2)->placementEditor()->selectedElement(), at(path(2, "mcActionsModif/mcA1")));
    EXPECT_TRUE(shown(path(2, "BtnSupprimer")));
    tap(path(2, "mcActionsModif/mcA1"));
    EXPECT_FALSE(remote(2)->placementEditor()->selectedElement());
    // One page: it is the last and holds an action, so a page can be added.
    ASSERT_TRUE(shown(path(2, "BtnPagePlus")));
    tap(path(2, "BtnPagePlus"));
    // The last page index goes from 0 to 1 and the new page is shown at once.
    EXPECT_EQ(remote(2)->iMaxPage(), 1);
    EXPECT_EQ(remote(2)->iCurPage(), 1);
    EXPECT_EQ(dynamic_cast<mcAction*>(at(path(2, "mcActionsModif/mcA1")))->iElement, 0) << "the new page is empty";
    // The page just added holds no action, so no further page can be added after it.
    EXPECT_FALSE(shown(path(2, "BtnPagePlus")));
    EXPECT_TRUE(remote(2)->NavigateurPage->visible());

    tap(path(2, "BtnConfigurer"));
    EXPECT_FALSE(remote(2)->bConfiguration);
    EXPECT_EQ(skinned(path(2, "BtnConfigurer"))->getTexte(1), "Configurer");
    // Leaving edit mode must restore both the places and the visibility of all three remotes.
    EXPECT_EQ(remote(1)->x(), 0);
    EXPECT_EQ(remote(2)->x(), 427);
    EXPECT_EQ(remote(3)->x(), 854);
    for (int n : {1, 2, 3}) EXPECT_TRUE(remote(n)->visible()) << n;
}

TEST_F(MultiRemote, InEditModeTheListsStayClosed) {
    showAll();
    tap(path(1, "BtnConfigurer"));
    // An empty cell opens the configuration panel, where a cell holding an action is only
    // selected.
    tap(path(1, "mcActionsModif/mcB2"));
    ASSERT_TRUE(shown(path(1, "mcActionsModif/mcConfigurateur")));
    swipe(path(1, "mcFondTelco"), 0, -Gestures::SwipeLength);
    tap(path(1, "mcBtnMateriel"));
    for (const char* list : {"mcSourceDest", "mcMateriels"}) EXPECT_FALSE(shown(path(1, list))) << list;
    // Neither the swipe nor the equipment button may close the panel the user is working in.
    EXPECT_TRUE(shown(path(1, "mcActionsModif/mcConfigurateur")));
    // Out of edit mode both open again.
    tap(path(1, "BtnConfigurer"));
    tap(path(1, "mcBtnMateriel"));
    EXPECT_TRUE(shown(path(1, "mcMateriels")));
}

TEST_F(MultiRemote, DeleteAndLearnHandOverToThePlacementEditor) {
    showAll();
    tap(path(2, "BtnConfigurer"));
    tap(path(2, "mcActionsModif/mcA1"));
    // Equipment 7 is driven by platform 28, so its action can be learnt, unlike one on a USB-UIRT.
    ASSERT_TRUE(shown(path(2, "BtnApprentissage")));
    tap(path(2, "BtnApprentissage"));
    ASSERT_TRUE(at(path(2, "mcActionsModif/mcApprentissage")));
    EXPECT_FALSE(shown(path(2, "BtnPagePlus"))) << "a panel is open";
    tap(path(2, "BtnSupprimer"));
    EXPECT_TRUE(app.root->MessageUtilisateur->asksQuestion()) << "asked first";
    EXPECT_FALSE(open("Interface.php?Cmde=fsupprimer"));
    tap("mcRacine/MessageUtilisateur/BtnAnnuler");
    EXPECT_FALSE(open("Interface.php?Cmde=fsupprimer")) << "cancelled";
    // Cancelling keeps the selection, so the delete button can be tapped again without selecting
    // the cell anew.
    EXPECT_TRUE(shown(path(2, "BtnSupprimer")));
    tap(path(2, "BtnSupprimer"));
    tap("mcRacine/MessageUtilisateur/BtnConfirmer");
    // The request names the equipment, the page and the action, and is sent only once the question
    // is confirmed.
    EXPECT_NE(openUrl("Interface.php?Cmde=fsupprimer").find("&KMateriel=7&Page=0&KAction=101&var="), std::string::npos);
    EXPECT_FALSE(shown(path(2, "BtnSupprimer")));
    // The cell stays in the grid with iElement 0, which marks it as empty.
    EXPECT_EQ(dynamic_cast<mcAction*>(at(path(2, "mcActionsModif/mcA1")))->iElement, 0);
}

// In edit mode the edited remote moves right; the room it leaves explains editing, and the edit
// bar stays inside the remote's frame even with a skin whose buttons are too wide for it.
TEST_F(MultiRemote, EditModeExplainsItselfAndKeepsTheEditBarInsideTheRemote) {
    // The skin is changed before the view opens, because the buttons take their widths from it
    // when they are made.
    pugi::xml_node skins = app.globals.skinXML()->document_element().child("PlateForme");
    // At 160 points each and with the usual gaps, the learn button would start at 8 + 160 + 2 +
    // 160 + 2 = 332, leaving under 87 points before the right margin.
    for (const char* name : {"mcBtnConfigurer", "mcBtnSupprimer", "mcBtnPagePlus"})
        skins.find_child_by_attribute("Skin", "ref", name).child("dimension").attribute("largeur").set_value(160);
    addCatalogue({{"fTxtAideEdition", "Mode édition"}});
    showAll();
    tap(path(2, "BtnConfigurer"));
    auto* help = dynamic_cast<display::TextField*>(at("mcRacine/clipTelecommandes/TxtAideEdition"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->textContent(), "Mode édition");
    // The help text must end before the edited remote, which now stands in the right slot.
    EXPECT_LE(help->x() + help->fieldWidth(), remote(2)->x());
    for (const char* button : {"BtnConfigurer", "BtnSupprimer", "BtnPagePlus", "BtnApprentissage"}) {
        display::Element* b = at(path(2, button));
        ASSERT_TRUE(b) << button;
        EXPECT_GE(b->x(), 8) << button;
        // The limit is 1280 / 3 - 8, about 418.67; the 0.001 absorbs rounding in the sum of place
        // and width.
        EXPECT_LE(b->x() + b->width(), 1280.0 / 3 - 8 + 0.001) << button;
    }
    tap(path(2, "BtnConfigurer"));
    EXPECT_FALSE(at("mcRacine/clipTelecommandes/TxtAideEdition"));
}

TEST_F(MultiRemote, WithoutRemote2TheThirdReturnsToTheMiddleSlot) {
    openActivity("20", "20", "50");
    EXPECT_FALSE(remote(2));
    answerSources({"20"}, "20");
    answerPages("6", {0});
    answerPages("8", {0});
    // With no remote 2, remote 3's own slot is the middle one, and editing must bring it back
    // there and not to 854.
    EXPECT_EQ(remote(3)->x(), 427);
    tap(path(3, "BtnConfigurer"));
    EXPECT_EQ(remote(3)->x(), 854);
    EXPECT_FALSE(remote(1)->visible());
    tap(path(3, "BtnConfigurer"));
    EXPECT_EQ(remote(3)->x(), 427);
    EXPECT_EQ(remote(1)->x(), 0);
    EXPECT_TRUE(remote(1)->visible());
}

TEST_F(MultiRemote, LocalModeHasNoEditBarAndCentresTheNavigator) {
    // Local mode and its site are set before the activity opens, so that the lists and pages are
    // read from storage.
    app.globals.setCfgLocale("1");
    app.globals.setSiteURL(app.globals.siteLocal());
    auto& s = platform.storageImpl;
    // The stored lists are keyed crosswise like the online requests: sources under the
    // destination's category 30, destinations under the source's category 20.
    s.write("fSrcCptbl_1.xml", "<L><SrcCptbl KCtgr=\"30\">" + entries("Source", {"20"}) + "</SrcCptbl></L>");
    s.write("fDestCptbl_1.xml", "<L><DestCptbl KCtgr=\"20\">" + entries("Destination", {"30"}) + "</DestCptbl></L>");
    s.write("interface_1_6.xml", equipmentPages("6", {0, 1}));
    s.write("interface_1_7.xml", equipmentPages("7", {0}));
    s.write("interface_1_8.xml", equipmentPages("8", {0}));
    openActivity();
    platform.loopImpl.runPending();
    EXPECT_EQ(platform.httpImpl.count(), 0u);
    ASSERT_TRUE(at(path(1, "mcActions/102")) || at(path(1, "mcActions/101")));
    NavigateurPageTelco* dots = remote(1)->NavigateurPage;
    EXPECT_EQ(dots->x(), (427 - dots->navigateurWidth) / 2);
    EXPECT_TRUE(dots->visible());
    EXPECT_FALSE(at(path(1, "BtnConfigurer")));
    // One page: the navigator is made but hidden.
    EXPECT_TRUE(remote(2)->NavigateurPage);
    EXPECT_FALSE(remote(2)->NavigateurPage->visible());
}

TEST_F(MultiRemote, ReturningHomeRemovesTheViewAndAnotherActivityRebuildsIt) {
    showAll();
    // Leaves page 0, so the check at the end shows that the page reached was not carried over into
    // the new view.
    swipe(path(1, "mcFondTelco"), -Gestures::SwipeLength, 0);
    app.root->gotoAccueil();
    platform.loopImpl.runPending();
    EXPECT_FALSE(view());
    // The new view asks for everything again, so the lists and pages have to be answered a second
    // time.
    openActivity();
    answerSources({"20", "21"});
    answerDestinations({"30"});
    answerPages("6", {0, 1});
    EXPECT_EQ(remote(1)->iCurPage(), 0);
    EXPECT_EQ(remote(1)->KMateriel, "6");
}
