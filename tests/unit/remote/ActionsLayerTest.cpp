/*
 * Drives a layer of remote-control buttons with a simulated finger and checks what leaves it: UDP
 * datagrams, calls on the owning view, Android intents, clicks and the dimming of the buttons.
 * Actions are written as XML strings, handed over through the owner by build, and pressed by their
 * path on the stage. A datagram's text is the Cd_IR of its action or sequence step, so the list of
 * sent texts shows what went out and in which order. Time is the fake loop's: repeats and pauses
 * run when hold advances it.
 */
#include "RemoteFixture.h"
#include "platform/display/RectElement.h"
#include "remote/RemotePageOwner.h"
#include "remote/mcAction.h"
#include "remote/mcActions.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// The remote view as the layer sees it: records what the layer asks of it.
struct RecordingOwner : RemotePageOwner {
    void afficheMatrice() override { ++draws; }
    void gotoPage(int n) override { pages.push_back(n); }
    void onSwipe(const display::Event& gesture) override { swipes.push_back({gesture.offsetX, gesture.offsetY}); }
    void afficheActivites() override { ++activityLists; }
    int draws = 0, activityLists = 0;
    std::vector<int> pages;
    std::vector<std::pair<int, int>> swipes;
};

// An action of page 0 on the fine grid, sending its key as an EventGhost datagram.
std::string action(const std::string& key, const std::string& pos, const std::string& fields, const std::string& page = "0") {
    // The key doubles as Cd_IR, the text that is sent, so a datagram reading 1 comes from action
    // 1. KMtrl 5 is the equipment that SetUp declares and btn the picture it stores.
    return "<Action Page=\"" + page + "\"><Kctn>" + key + "</Kctn><Pg>" + page +
           "</Pg><KMtrl>5</KMtrl><PsMtrc>" + pos + "</PsMtrc><KBtn>btn</KBtn><Vnc>0</Vnc><Cd_IR>" + key + "</Cd_IR>" + fields +
           "</Action>";
}

// The same action with one of its fields changed.
std::string with(std::string xml, const std::string& field, const std::string& value) {
    // The field must be present: if it is not, both searches give npos and replace throws
    // std::out_of_range. Only its first occurrence changes.
    auto open = xml.find("<" + field + ">");
    auto close = xml.find("</" + field + ">", open);
    // The replaced part runs up to the closing tag, which stays: for Vnc and 1, "<Vnc>0" becomes
    // "<Vnc>1" and "</Vnc>" follows as before.
    return xml.replace(open, close - open, "<" + field + ">" + value);
}

// Sends once, when the finger is lifted.
const char* Plain = "<Cmprtmnt>1</Cmprtmnt>";
// Sends at the press itself, again after 500 ms, then every 100 ms until the finger is lifted.
const char* Repeat = "<Cmprtmnt>1</Cmprtmnt><PtRptr>1</PtRptr><PsvntRpt>500</PsvntRpt><FrqncRpt>100</FrqncRpt>";
// Neither dims nor sends, yet its picture still lies under the finger.
const char* Inert = "<Cmprtmnt>0</Cmprtmnt>";

// Each step names its own port and address, and its pause in milliseconds runs after it has been
// sent. Joining the results of several calls gives an action several sequences, which the coupled
// tests rely on.
std::string steps(const std::vector<std::string>& codes, int pause) {
    std::string xml = "<Sequences>";
    for (const auto& c : codes)
        xml += "<Seq><PltPr>28</PltPr><URL>127.0.0.1:9000</URL><Cd_IR>" + c + "</Cd_IR><Ps>" + std::to_string(pause) + "</Ps></Seq>";
    return xml + "</Sequences>";
}

} // namespace

class ActionsLayer : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // The picture is 30 by 30, so centring it on a grid point shifts it by -15 on both axes.
        platform.storageImpl.write("img/skins/btn.png", FakePictures::encode(30, 30));
        // With the root hidden, a touch meets the layer or the backdrop below it.
        app.root->setVisible(false);
        app.globals.setMonMateriel(parse(R"(<Materiel><Salle KSll="1"><Mtrl KMtrl="5"><KMtrl>5</KMtrl>
            <PltPr>28</PltPr><URL>127.0.0.1:9000</URL><LCtgr>TV</LCtgr></Mtrl></Salle></Materiel>)"));
        // Something under the layer that does not listen: a lift there reaches only the stage.
        app.stage.add<display::RectElement>("backdrop", display::Rect{0, 0, 1280, 750}, display::Color{0x202020, 1});
    }
    // The actions, the page and the grid must be in place before afficheActions, which lays the
    // page out from them; runPending then works off what the layout queued. Each call adds another
    // layer to the stage and points layer at it, so a test that builds twice removes the earlier
    // one first.
    mcActions& build(const std::string& actions, int page = 0) {
        owner.lvMesActions = parse("<Interface>" + actions + "</Interface>");
        owner.setCurPage(page);
        layer = app.stage.add<mcActions>(app, owner);
        layer->MatriceCourante = app.globals.matriceTUXML();
        layer->afficheActions(owner);
        platform.loopImpl.runPending();
        return *layer;
    }
    std::string path(const std::string& key) { return "mcActions/" + key; }
    // The list is never emptied within a test, so the expected counts add up over all its presses.
    std::vector<std::string> sent() const {
        std::vector<std::string> texts;
        for (const auto& d : platform.udpImpl.sent) texts.push_back(d.bytes);
        return texts;
    }
    bool busy() const { return app.emetteur.bActionEnCours(); }
    void hold(std::int64_t ms) { platform.loopImpl.advance(ms); }
    // Lifts at a bare point of the stage, for places where no action lies and releaseAt has no
    // path to name.
    void liftOver(display::Point p) {
        finger.release(p);
        platform.loopImpl.runPending();
    }

    RecordingOwner owner;
    mcActions* layer = nullptr;
};

TEST_F(ActionsLayer, BuildsThePageShownOnTheFineGrid) {
    platform.storageImpl.write("img/77.png", FakePictures::encode(100, 80));
    // Six actions go in, one for each placement rule and one for another page. Action 77 has to
    // stay last, as the closing check looks at the last picture loaded.
    build(action("1", "mcA1", Plain) + action("2", "mcZ71", Plain) + action("3", "", Plain) + action("4", "mcY1", Plain) +
          action("9", "mcB2", Plain, "1") + with(action("77", "mcC3", Plain), "Vnc", "1"));
    EXPECT_EQ(layer->elementCount(), 5u);
    EXPECT_FALSE(layer->element(9)) << "page 1 is not shown";
    struct Place {
        long key;
        double x, y, pictureX, pictureY;
    } places[] = {
        {1, 40, 75, -15, -15},    // centred on its grid point
        {2, 1230, 483, -15, -15}, // row Z follows X
        {3, 0, 0, 0, 0},          // no grid position: the picture's corner at the element
        {4, 0, 0, -15, -15},      // a position the grid lacks (there is no row Y)
        {77, 74, 109, -50, -40},  // an advanced action shows its own picture
    };
    for (const Place& p : places) {
        mcAction* e = layer->element(p.key);
        ASSERT_TRUE(e) << p.key;
        EXPECT_EQ(e->name(), std::to_string(p.key));
        EXPECT_EQ(e->x(), p.x) << p.key;
        EXPECT_EQ(e->y(), p.y) << p.key;
        // The element sits on the grid point and its picture is moved back by half its size: 30 by
        // 30 gives -15, -15 and 100 by 80 gives -50, -40.
        EXPECT_EQ(e->clipSkin->x(), p.pictureX) << p.key;
        EXPECT_EQ(e->clipSkin->y(), p.pictureY) << p.key;
    }
    // With Vnc at 1 the picture is named after the action's key and not after KBtn.
    EXPECT_EQ(platform.picturesImpl.loads.back(), "img/77.png");
}

TEST_F(ActionsLayer, ButtonScaleEnlargesAroundTheGridPoint) {
    terminal("<ButtonScale>150</ButtonScale>");
    build(action("1", "mcA1", Plain));
    mcAction* e = layer->element(1);
    EXPECT_EQ(e->scaleX(), 1.5);
    // The 30 wide picture becomes 45, and its offset of -15 becomes -22.5: it starts at x 17.5,
    // and 17.5 + 22.5 is 40 again.
    display::Rect r = e->globalBounds();
    EXPECT_EQ(r.width, 45);
    EXPECT_EQ(r.x + r.width / 2, 40) << "still centred on x 40";
    EXPECT_EQ(r.y + r.height / 2, 75);
}

TEST_F(ActionsLayer, ManualPositionsPlaceTheLayerAtTheOriginAndDoNotCentre) {
    terminal("<PosManuelAction>1</PosManuelAction><ButtonScale>100</ButtonScale>");
    owner.lvMesActions = parse("<I>" + action("1", "mcA1", Plain + std::string("<PosX>300</PosX><PosY>200</PosY>")) + "</I>");
    layer = app.stage.add<mcActions>(app, owner);
    // The layer is built by hand here because it must be moved away before the layout; otherwise
    // finding it at 0 afterwards would prove nothing.
    layer->setPosition(6, 8);
    layer->MatriceCourante = app.globals.matriceTUXML();
    layer->afficheActions(owner);
    platform.loopImpl.runPending();
    EXPECT_EQ(layer->x(), 0);
    EXPECT_EQ(layer->element(1)->x(), 300);
    EXPECT_EQ(layer->element(1)->clipSkin->x(), 0);
}

TEST_F(ActionsLayer, AMissingPictureLeavesAnElementThatCannotBePressed) {
    build(with(action("1", "mcA1", Plain), "KBtn", "absent"));
    // Something must still be found at the point, here the backdrop; the next check then shows
    // that it is no part of the action.
    EXPECT_NE(app.stage.elementAt({40, 75}), nullptr);
    EXPECT_FALSE(layer->element(1)->contains(app.stage.elementAt({40, 75})));
}

struct TimingCase {
    const char* name;
    std::string fields;
    // Running totals of datagrams at the three moments, not the number added by each.
    std::size_t atPress, afterHold, atRelease;
    bool busyAfterRelease;
    double alphaWhileHeld;
};

class ActionTiming : public ActionsLayer, public ::testing::WithParamInterface<TimingCase> {};

// Held for 650 ms: a repeat sends at the press, at 500 and at 600.
TEST_P(ActionTiming, PressHoldAndRelease) {
    const TimingCase& c = GetParam();
    build(action("1", "mcA1", c.fields));
    press(path("1"));
    EXPECT_EQ(sent().size(), c.atPress);
    EXPECT_EQ(layer->element(1)->alpha(), c.alphaWhileHeld);
    hold(650);
    EXPECT_EQ(sent().size(), c.afterHold);
    releaseAt(path("1"));
    EXPECT_EQ(sent().size(), c.atRelease);
    EXPECT_EQ(busy(), c.busyAfterRelease);
    // Long enough for the longest case: s1, 200 ms, s2, 200 ms. Whatever the kind, the engine must
    // then be free and the button opaque again.
    hold(2000);
    EXPECT_FALSE(busy());
    EXPECT_EQ(layer->element(1)->alpha(), 1);
    // The inert button sends nothing, and front() needs at least one element.
    if (c.atRelease > 0) {
        EXPECT_EQ(sent().front(), c.fields.find("Sequences") != std::string::npos ? "s1" : "1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionTiming,
    ::testing::Values(TimingCase{"Plain", Plain, 0, 0, 1, false, 0.5},
                      TimingCase{"Special", "<Cmprtmnt>2</Cmprtmnt>", 0, 0, 1, false, 0.5},
                      TimingCase{"Repeat", Repeat, 1, 3, 3, false, 0.5},
                      TimingCase{"Sequence", "<Cmprtmnt>3</Cmprtmnt>" + steps({"s1", "s2"}, 200), 0, 0, 1, true, 0.5},
                      TimingCase{"Inert", Inert, 0, 0, 0, false, 1}),
    [](const auto& info) { return info.param.name; });

// The steps go at 0, 300 and 600 ms. The pause of the last one counts too, so the engine stays
// busy until 900.
TEST_F(ActionsLayer, ASequenceRunsItsStepsWithTheirPausesAndEndsThePress) {
    build(action("1", "mcA1", "<Cmprtmnt>3</Cmprtmnt>" + steps({"s1", "s2", "s3"}, 300)));
    tap(path("1"));
    EXPECT_EQ(sent(), (std::vector<std::string>{"s1"}));
    // Stopping at 299 and adding 1 pins the pause to the millisecond.
    hold(299);
    EXPECT_EQ(sent().size(), 1u);
    hold(1);
    EXPECT_EQ(sent().size(), 2u);
    hold(300);
    EXPECT_EQ(sent(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_TRUE(busy());
    EXPECT_EQ(layer->element(1)->alpha(), 0.5) << "dimmed while the engine is busy";
    hold(300);
    EXPECT_FALSE(busy());
    EXPECT_EQ(layer->element(1)->alpha(), 1);
}

TEST_F(ActionsLayer, APressDuringASequenceIsIgnoredAndItsReleaseStartsNothing) {
    build(action("1", "mcA1", "<Cmprtmnt>3</Cmprtmnt>" + steps({"s1", "s2"}, 500)) + action("2", "mcA10", Plain));
    tap(path("1"));
    tap(path("2"));
    // The sequence's button stays the pressed one; the second tap neither takes its place nor dims
    // its own button.
    EXPECT_EQ(app.presses.pressed(), layer->element(1));
    EXPECT_EQ(layer->element(2)->alpha(), 1);
    EXPECT_EQ(sent(), (std::vector<std::string>{"s1"})) << "neither the plain action nor a restart of the sequence";
    // Tapping the running button again must not start it over: the next datagram is s2, 500 ms
    // after s1, and not another s1.
    tap(path("1"));
    hold(500);
    EXPECT_EQ(sent(), (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(ActionsLayer, AReleaseOverAnotherActionCompletesThePressedOne) {
    build(action("1", "mcA1", Plain) + action("2", "mcA4", Plain) + action("3", "mcB1", Inert));
    press(path("1"));
    releaseAt(path("2"));
    // The text is 1, not 2: the action that was pressed counts, and the one under the lifted
    // finger merely lets it complete.
    EXPECT_EQ(sent(), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(busy());
    EXPECT_EQ(layer->element(1)->alpha(), 1);
    // Lifted over an inert picture or over what does not listen, the press is dropped.
    for (const char* where : {"inert", "backdrop"}) {
        SCOPED_TRACE(where);
        press(path("1"));
        if (std::string(where) == "inert") releaseAt(path("3"));
        else liftOver({40, 115});
        // Still the one datagram from the first part of the test, so the dropped press added none.
        EXPECT_EQ(sent().size(), 1u);
        EXPECT_FALSE(busy());
        EXPECT_EQ(layer->element(1)->alpha(), 1);
    }
}

TEST_F(ActionsLayer, ARepeatStopsWhenTheFingerIsLiftedAnywhere) {
    build(action("1", "mcA1", Repeat) + action("2", "mcA4", Plain));
    // Over another action: the pressed one's repeat stops and nothing more goes.
    press(path("1"));
    // By 520 ms the press and the tick at 500 have sent; the next tick would come at 600, after
    // the finger has gone.
    hold(520);
    releaseAt(path("2"));
    EXPECT_EQ(sent().size(), 2u);
    hold(1000);
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_FALSE(busy());
    // Over a part of the screen that does not listen.
    press(path("1"));
    liftOver({40, 115});
    hold(1000);
    // The new press adds one to the earlier two. It is lifted before its first delay of 500 ms is
    // over.
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_FALSE(busy());
    // Where nothing at all lies under the finger, the next tick finds it lifted.
    app.stage.getChildByName("backdrop")->setVisible(false);
    press(path("1"));
    // Makes sure that no element can receive the release, so that the repeat has to end without
    // being told.
    ASSERT_EQ(app.stage.elementAt({40, 115}), nullptr);
    liftOver({40, 115});
    hold(1000);
    EXPECT_EQ(sent().size(), 4u);
    EXPECT_FALSE(busy());
    EXPECT_EQ(layer->element(1)->alpha(), 1);
}

struct RepeatCase {
    const char* name;
    const char* firstDelay;
    const char* period;
    std::size_t sentAfter1000ms; // the press itself included
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RepeatCase. Without it a failure would print the raw bytes of the struct, pointers included.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatPeriod : public ActionsLayer, public ::testing::WithParamInterface<RepeatCase> {};

// A held button never repeats faster than every 100 ms; it may repeat at once after the press.
TEST_P(RepeatPeriod, HeldOneSecond) {
    const RepeatCase& c = GetParam();
    build(action("1", "mcA1",
                 std::string("<Cmprtmnt>1</Cmprtmnt><PtRptr>1</PtRptr><PsvntRpt>") + c.firstDelay +
                     "</PsvntRpt><FrqncRpt>" + c.period + "</FrqncRpt>"));
    press(path("1"));
    // The tick due at exactly 1000 ms is included. With a first delay of 500 and a period of 100
    // that makes the press plus six ticks, 7 in all.
    hold(1000);
    EXPECT_EQ(sent().size(), c.sentAfter1000ms);
    releaseAt(path("1"));
    EXPECT_FALSE(busy());
}

// A period of 0, an empty one and 1 all count as 100, hence the same 7. With no first delay there
// is a tick at 0 besides the press, then ten more up to 1000: 12.
INSTANTIATE_TEST_SUITE_P(Periods, RepeatPeriod,
                         ::testing::Values(RepeatCase{"ZeroPeriod", "500", "0", 7},     // 0, 500, 600 … 1000
                                           RepeatCase{"EmptyPeriod", "500", "", 7},
                                           RepeatCase{"TinyPeriod", "500", "1", 7},
                                           RepeatCase{"FloorItself", "500", "100", 7},
                                           RepeatCase{"LongerPeriod", "500", "250", 4}, // 0, 500, 750, 1000
                                           RepeatCase{"NoFirstDelay", "0", "100", 12}), // 0, 0, 100 … 1000
                         [](const auto& info) { return info.param.name; });

// The second button asks for a repeat every 100 ms from the start, but its command turns a page,
// and a page turn must happen once per press. The first tap leaves the engine with a command that
// a running repeat could send again.
TEST_F(ActionsLayer, AHeldApplicationCommandActsOnceAndSendsNothing) {
    build(action("1", "mcA1", Plain) +
          with(action("2", "mcA4", "<Cmprtmnt>2</Cmprtmnt><PtRptr>1</PtRptr><PsvntRpt>0</PsvntRpt><FrqncRpt>100</FrqncRpt>"),
               "Cd_IR", "QOR:PAGE-2"));
    tap(path("1")); // the engine now holds this button's command
    ASSERT_EQ(sent(), (std::vector<std::string>{"1"}));
    press(path("2"));
    hold(1000);
    releaseAt(path("2"));
    EXPECT_EQ(owner.pages, (std::vector<int>{2}));
    EXPECT_EQ(sent(), (std::vector<std::string>{"1"})) << "the earlier button's command is not sent again";
    EXPECT_FALSE(busy());
}

TEST_F(ActionsLayer, APageLayoutDuringASequenceKeepsItRunningAndIgnoresNewPresses) {
    build(action("1", "mcA1", "<Cmprtmnt>3</Cmprtmnt>" + steps({"s1", "s2", "s3"}, 500)) + action("2", "mcA10", Plain));
    tap(path("1"));
    hold(100);
    app.emetteur.pageLaidOut(); // the user turned the page while the walk runs
    EXPECT_TRUE(busy());
    tap(path("2"));
    EXPECT_EQ(sent(), (std::vector<std::string>{"s1"})) << "the press is ignored";
    hold(400); // the pause of s1 ends: the walk goes on, not from its start
    tap(path("2"));
    // Now at 500 ms, where s2 has just gone. s3 follows at 1000 and its pause ends at 1500, well
    // within this hold.
    hold(2000);
    EXPECT_EQ(sent(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_FALSE(busy());
    app.emetteur.pageLaidOut();
    tap(path("2"));
    EXPECT_EQ(sent().back(), "2") << "once the walk has ended, presses are served again";
}

TEST_F(ActionsLayer, ASwipeCancelsThePendingActionAndGoesToTheView) {
    build(action("1", "mcA1", Plain) + action("2", "mcA10", Repeat));
    press(path("1"));
    display::Point p = centre(path("1"));
    // Moving 100 to the left turns the press into a swipe, so lifting the finger no longer sends
    // the plain action.
    finger.move({p.x - 100, p.y});
    liftOver({p.x - 150, p.y});
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(busy());
    EXPECT_EQ(layer->element(1)->alpha(), 1);
    swipe(path("2"), 0, 150);
    EXPECT_EQ(sent().size(), 1u) << "a repeat sent at its press, then stops at the swipe";
    hold(1000);
    EXPECT_EQ(sent().size(), 1u);
    // The view receives a direction and not a distance: 150 to the left arrives as -1, 0 and 150
    // down as 0, 1.
    EXPECT_EQ(owner.swipes, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 1}}));
}

// The record starts with the four fields of the equipment, followed by those of the action. The
// action has a KMtrl of its own further on, so a search by name meets the equipment's first.
TEST_F(ActionsLayer, TheEngineGetsTheEquipmentFieldsBeforeTheActions) {
    build(action("1", "mcA1", Plain));
    press(path("1"));
    pugi::xml_node record = layer->element(1)->Commande();
    std::vector<std::string> names;
    for (pugi::xml_node field : record.children()) names.push_back(field.name());
    // Without six names, begin() + 6 below would run past the end of the vector.
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 6)),
              (std::vector<std::string>{"KMtrl", "PltPr", "URL", "LCtgr", "Kctn", "Pg"}));
    EXPECT_EQ(std::string(record.attribute("Page").value()), "0");
    EXPECT_EQ(layer->EmetteurTelco.attribute("KMtrl").as_string(), std::string("5"));
    releaseAt(path("1"));
    ASSERT_EQ(platform.udpImpl.sent.size(), 1u);
    EXPECT_EQ(platform.udpImpl.sent[0].host, "127.0.0.1");
    EXPECT_EQ(platform.udpImpl.sent[0].port, 9000);
}

struct DispatchCase {
    const char* name;
    std::string code;
    // Every effect is listed for each case, the empty ones included, so a command that also did
    // something else would fail.
    std::vector<int> pages;
    int activityLists;
    std::vector<std::string> intents;
    std::size_t datagrams;
};

class ActionDispatch : public ActionsLayer, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(ActionDispatch, SpecialCommandsActOnTheApplication) {
    const DispatchCase& c = GetParam();
    // The same action is built twice, once to be changed and once to find the position; both texts
    // are equal, so the position fits. 16 is the length of <Cd_IR>1</Cd_IR>.
    build(action("1", "mcA1", "<Cmprtmnt>2</Cmprtmnt>").replace(
        action("1", "mcA1", "<Cmprtmnt>2</Cmprtmnt>").find("<Cd_IR>1</Cd_IR>"), 16, "<Cd_IR>" + c.code + "</Cd_IR>"));
    tap(path("1"));
    EXPECT_EQ(owner.pages, c.pages);
    EXPECT_EQ(owner.activityLists, c.activityLists);
    EXPECT_EQ(platform.hostImpl.intents, c.intents);
    EXPECT_EQ(platform.udpImpl.sent.size(), c.datagrams);
    EXPECT_FALSE(busy());
}

// The page number ends at the next dash, so PAGE-2-suite turns to 2; a missing number or 0 does
// nothing. A semicolon separates the fields of an intent, and an application name containing one
// launches nothing. These QOR commands send no datagram even when they have no effect, while text
// without that prefix is sent like a plain action.
INSTANTIATE_TEST_SUITE_P(
    Codes, ActionDispatch,
    ::testing::Values(
        DispatchCase{"FirstPage", "QOR:PAGE-1", {1}, 0, {}, 0}, DispatchCase{"PageFour", "QOR:PAGE-4", {4}, 0, {}, 0},
        DispatchCase{"PageBeforeDash", "QOR:PAGE-2-suite", {2}, 0, {}, 0},
        DispatchCase{"NoPageNumber", "QOR:PAGE-", {}, 0, {}, 0}, DispatchCase{"PageZero", "QOR:PAGE-0", {}, 0, {}, 0},
        DispatchCase{"Activities", "QOR:ACTIVITES", {}, 1, {}, 0},
        DispatchCase{"Application",
                     "QOR:APP-com.example.tv/.MainActivity",
                     {},
                     0,
                     {"intent:#Intent;action=android.intent.action.MAIN;category=android.intent.category.LAUNCHER;"
                      "launchFlags=0x10000000;component=com.example.tv/.MainActivity;end"},
                     0},
        DispatchCase{"ApplicationWithExtraIntentFields", "QOR:APP-com.example.tv/.Main;S.extra=x", {}, 0, {}, 0},
        DispatchCase{"OtherText", "EG:Volume", {}, 0, {}, 1}),
    [](const auto& info) { return info.param.name; });

// App1DmPrms at 0 puts av before dom1 on the first press, and App2DmPrms at 1 puts dom2 before av
// on the second. The third press begins the cycle again, so the texts read in pairs: av dom1, dom2
// av, av dom1.
TEST_F(ActionsLayer, ACoupledSequenceAlternatesItsHomeAutomationSequences) {
    std::string coupled = "<Cmprtmnt>3</Cmprtmnt><CplgAVD>1</CplgAVD><App1DmPrms>0</App1DmPrms><App2DmPrms>1</App2DmPrms>"
                          "<AppNTpDm>2</AppNTpDm><App2TpDm>0</App2TpDm>" +
                          steps({"av"}, 0) + steps({"dom1"}, 0) + steps({"dom2"}, 0);
    build(action("1", "mcA1", coupled));
    for (int i = 0; i < 3; ++i) {
        tap(path("1"));
        // The pauses are 0, but the walk must be over before the next tap, or that tap would be
        // ignored.
        hold(10);
    }
    EXPECT_EQ(sent(), (std::vector<std::string>{"av", "dom1", "dom2", "av", "av", "dom1"}));
    // Three presses leave the count at 1, since the third one started a new cycle.
    EXPECT_EQ(layer->element(1)->iNbPressed, 1);
}

// The order is reversed from the test above: dom1 then av, and av then dom2. The third press adds
// nothing to these four, and the engine must still be free for the next button.
TEST_F(ActionsLayer, ACoupledSequenceWithoutResetStopsAfterTwoPressesWithoutHoldingTheEngine) {
    std::string coupled = "<Cmprtmnt>3</Cmprtmnt><CplgAVD>1</CplgAVD><App1DmPrms>1</App1DmPrms><App2DmPrms>0</App2DmPrms>" +
                          steps({"av"}, 0) + steps({"dom1"}, 0) + steps({"dom2"}, 0);
    build(action("1", "mcA1", coupled) + action("2", "mcA10", Plain));
    for (int i = 0; i < 3; ++i) {
        tap(path("1"));
        hold(10);
    }
    EXPECT_EQ(sent(), (std::vector<std::string>{"dom1", "av", "av", "dom2"}));
    EXPECT_FALSE(busy()) << "a third press that starts nothing ends at once";
    tap(path("2"));
    EXPECT_EQ(sent().back(), "2");
}

// VbrStd governs the buttons with Vnc 0 and VbrAvance those with Vnc 1; the setting of one kind
// leaves the other silent, and without either there is no click.
TEST_F(ActionsLayer, TheClickSoundFollowsTheTerminalsVibrationSettings) {
    struct Case {
        const char* settings;
        const char* vnc;
        int clicks;
    } cases[] = {{"<VbrStd>1</VbrStd>", "0", 1}, {"<VbrStd>1</VbrStd>", "1", 0}, {"<VbrAvance>1</VbrAvance>", "1", 1},
                 {"<VbrAvance>1</VbrAvance>", "0", 0}, {"", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " Vnc " + c.vnc);
        terminal(c.settings + std::string("<ButtonScale>100</ButtonScale>"));
        platform.hostImpl.clicks = 0;
        std::string a = action("1", "mcA1", std::string(Plain));
        // 12 is the length of <Vnc>0</Vnc>, which is replaced as a whole.
        a.replace(a.find("<Vnc>0</Vnc>"), 12, std::string("<Vnc>") + c.vnc + "</Vnc>");
        // The cases with Vnc 1 load this picture, named after key 1. Without it the button could
        // not be pressed, and a missing click would say nothing about the setting.
        platform.storageImpl.write("img/1.png", FakePictures::encode(60, 40));
        if (layer) layer->removeFromParent();
        build(a);
        tap(path("1"));
        EXPECT_EQ(platform.hostImpl.clicks, c.clicks);
    }
}

TEST_F(ActionsLayer, RemovingThePageEndsItsRepeat) {
    build(action("1", "mcA1", Repeat));
    press(path("1"));
    // The finger is never lifted here, so the removal alone has to end the repeat. The one
    // datagram is that of the press; the tick due at 500 ms must not send.
    layer->removeFromParent();
    hold(2000);
    EXPECT_EQ(sent().size(), 1u);
}
