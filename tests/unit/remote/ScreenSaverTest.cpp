/*
 * Checks that the panel dims after its idle delay to a moving clock, and that the touch which
 * wakes it does nothing else. Time passes as the tests advance the loop by hand. The dimmed state
 * is read from the presence of "mcVeille" on the stage, so waking has to take that element away,
 * not just hide it.
 */
#include "LockFixture.h"
#include "engine/Sequence.h"
#include "platform/display/TextField.h"

#include <functional>
#include "support/EngineProbe.h"

using namespace pupitre;
using namespace pupitre::test;

class ScreenSaverTest : public LockTest {
protected:
    void SetUp() override {
        LockTest::SetUp();
        setting("DelaiVeille", "2");
        // Restarting after the setting makes the count begin here with the delay of 2 minutes.
        app.screenSaver.restart();
    }
    bool dimmed() { return at("mcVeille") != nullptr; }
    std::string clockText() {
        auto* t = dynamic_cast<display::TextField*>(at("mcVeille/TxtHeure"));
        return t ? t->textContent() : "<none>";
    }
    // Widened before the multiplication, so a long idle time cannot overflow an int.
    void idle(int minutes) { platform.loopImpl.advance(std::int64_t(minutes) * 60000); }
};

TEST_F(ScreenSaverTest, DimsAfterTheIdleMinutesToTheTimeAloneMovedEveryMinute) {
    // One millisecond short of the delay, 119999, then the last one: this pins the exact limit.
    platform.loopImpl.advance(2 * 60000 - 1);
    EXPECT_FALSE(dimmed());
    platform.loopImpl.advance(1);
    ASSERT_TRUE(dimmed());
    // Above everything, the root included.
    EXPECT_EQ(app.stage.childAt(app.stage.numChildren() - 1)->name(), "mcVeille");

    LocalTime now = platform.loopImpl.localTime();
    char expected[8];
    std::snprintf(expected, sizeof expected, "%02d:%02d", now.hour, now.minute);
    EXPECT_EQ(clockText(), expected);

    display::Element* clock = at("mcVeille/TxtHeure");
    double x = clock->x(), y = clock->y();
    std::string before = clockText();
    // Advances to the next full minute of the clock: at 20 s 250 ms, 60000 - 20250 = 39750 ms.
    platform.loopImpl.advance(60000 - (now.second * 1000 + now.millisecond));
    EXPECT_NE(clockText(), before);
    EXPECT_TRUE(clock->x() != x || clock->y() != y);
}

TEST_F(ScreenSaverTest, ATouchKeepsThePanelLitAndZeroMeansNever) {
    idle(1);
    finger.tap("mcRacine/clipAccueil");
    // Two minutes in all but one since the touch, so the screen is still lit.
    idle(1);
    EXPECT_FALSE(dimmed());
    idle(1);
    EXPECT_TRUE(dimmed());

    tap("mcVeille");
    setting("DelaiVeille", "0");
    app.screenSaver.restart();
    idle(60);
    EXPECT_FALSE(dimmed());
}

TEST_F(ScreenSaverTest, TheWakingTouchReachesNothingUnderIt) {
    // An empty reach stays on the screen the previous target left, so the order of the table
    // counts.
    struct Target {
        const char* name;
        std::function<void()> reach;
        std::string path;
        std::function<bool()> acted;
    };
    std::vector<Target> targets = {
        // Quitter then asks once more, for itself.
        {"quit", [this] { goHome(); }, Home + std::string("BtnExit"),
         [this] {
             // A swallowed touch leaves no question to confirm, so quits stays 0.
             if (app.root->MessageUtilisateur->asksQuestion()) tap("mcRacine/MessageUtilisateur/BtnConfirmer");
             return platform.hostImpl.quits > 0;
         }},
        {"an action", [this] { showIndividualRemote(); }, Remote + std::string("mcActions/101"),
         [this] { return !platform.udpImpl.sent.empty(); }},
        {"edit mode", [] {}, Remote + std::string("BtnConfigurer"),
         [this] { return individualRemote() && individualRemote()->bConfiguration; }},
        {"the equipment list", [] {}, Screen + std::string("mcListeMateriel/6"),
         [this] { return platform.httpImpl.findOpen("&KMateriel=6&") != -1; }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        target.reach();
        platform.httpImpl.clear();
        // Taken while lit: the taps below aim at a point, so they land on whatever is on top
        // there.
        display::Point where = centre(target.path);
        idle(2);
        ASSERT_TRUE(dimmed());

        finger.tap(where);
        platform.loopImpl.runPending();
        EXPECT_FALSE(dimmed());
        EXPECT_FALSE(target.acted());

        // Awake, the same touch acts.
        finger.tap(where);
        platform.loopImpl.runPending();
        EXPECT_TRUE(target.acted());
        // Leaves edit mode, so the next target finds the normal remote.
        if (individualRemote() && individualRemote()->bConfiguration) tap(Remote + std::string("BtnConfigurer"));
        platform.udpImpl.sent.clear();
    }
}

TEST_F(ScreenSaverTest, ASwipeWakesWithoutTurningAPage) {
    showIndividualRemote();
    platform.httpImpl.clear();
    idle(2);
    ASSERT_TRUE(dimmed());
    swipe(Remote + std::string("mcFondTelco"), -Gestures::SwipeLength, 0);
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(individualRemote()->iCurPage(), 0);
    EXPECT_FALSE(open("&KMateriel="));
}

TEST_F(ScreenSaverTest, ARunningWalkKeepsTheScreenLitUntilIdleAfterIt) {
    pugi::xml_document steps;
    // The pause is 300000 ms, 5 minutes, well over the delay of 2.
    steps.load_string("<Sequences><Seq><PltPr>28</PltPr><URL>127.0.0.1:9</URL><Cd_IR>s1</Cd_IR><Ps>300000</Ps></Seq>"
                      "</Sequences>");
    app.emetteur.EffetDown();
    app.emetteur.traiteSequence(Sequence(steps.first_child()), Sequence(), "0");
    idle(4);
    EXPECT_FALSE(dimmed());
    idle(1); // the pause ends, and the walk with it
    ASSERT_FALSE(EngineProbe::walkUnderWay(app.emetteur));
    // The idle count starts afresh when the walk ends: one minute later still lit, two minutes
    // later dimmed.
    idle(1);
    EXPECT_FALSE(dimmed());
    idle(1);
    EXPECT_TRUE(dimmed());
}
