#include "EventLog.h"

#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using namespace pupitre;
using namespace pupitre::display;
using pupitre::test::box;
using pupitre::test::EventLog;

namespace {

// A backdrop over the whole stage and, above it, elements that test each rule of hit testing.
class HitScene : public ::testing::Test {
protected:
    HitScene() {
        box(stage, "back", {0, 0, Stage::Width, Stage::Height});
        auto* screen = stage.add<Element>("screen");
        screen->setPosition(100, 100);
        screen->setScale(2, 2);
        box(*screen, "a", {0, 0, 50, 50});  // stage 100..200
        box(*screen, "b", {25, 0, 50, 50}); // stage 150..250, above a

        auto* hidden = stage.add<Element>("hidden");
        hidden->setVisible(false);
        box(*hidden, "hiddenChild", {400, 400, 100, 100});
        box(stage, "ghost", {600, 100, 100, 100})->setVisible(false);
        box(stage, "clear", {600, 300, 100, 100})->setAlpha(0);

        auto* glass = box(stage, "glass", {800, 100, 100, 100});
        glass->setPointerTransparent(true);
        box(*glass, "pane", {0, 0, 20, 20});

        auto* viewport = box(stage, "viewport", {1000, 100, 100, 100});
        viewport->setClipChildren(true);
        box(*viewport, "inside", {50, 50, 100, 100}); // reaches past the viewport's edge

        stage.add<Element>("emptyBox")->setPosition(300, 300);
    }
    Stage stage;
};

TEST_F(HitScene, TargetIsTopmostVisibleContentUnderThePoint) {
    struct Case {
        Point at;
        const char* expected;
    };
    for (Case c : {
             Case{{120, 120}, "a"},          // inside a only
             {{160, 120}, "b"},              // a and b overlap: the later child is on top
             {{240, 190}, "b"},              // through the container's scale
             {{300, 300}, "back"},           // an empty container is never a target
             {{450, 450}, "back"},           // children of an invisible container are not either
             {{650, 150}, "back"},           // nor an invisible element
             {{650, 350}, "clear"},          // an element at zero opacity still takes the finger
             {{810, 110}, "pane"},           // a pointer-transparent element's children do
             {{850, 150}, "back"},           // but not the element itself
             {{1075, 175}, "inside"},        // clipped child, inside the viewport
             {{1125, 175}, "back"},          // the part of it outside the viewport is not there
             {{-5, 10}, nullptr},            // off the stage
         }) {
        Element* hit = stage.elementAt(c.at);
        EXPECT_EQ(hit ? hit->name() : "(none)", c.expected ? c.expected : "(none)") << c.at.x << "," << c.at.y;
    }
}

TEST_F(HitScene, ClippedElementIsAsLargeAsItsViewport) {
    Rect g = stage.find("viewport")->globalBounds();
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 100);
}

// The stage with one screen holding two buttons and a backdrop behind them.
class PointerScene : public ::testing::Test {
protected:
    PointerScene() {
        back = box(stage, "back", {0, 0, Stage::Width, Stage::Height});
        screen = stage.add<Element>("screen");
        a = box(*screen, "a", {100, 100, 100, 100});
        b = box(*screen, "b", {300, 100, 100, 100});
        for (Element* e : {static_cast<Element*>(&stage), back, screen, a, b}) log.watch(*e);
    }
    Stage stage;
    Element* back;
    Element* screen;
    Element* a;
    Element* b;
    EventLog log;
};

TEST_F(PointerScene, EventsBubbleFromTargetThroughAncestorsUntilStopped) {
    a->on(EventType::Press, [](Event& e) { EXPECT_EQ(e.stagePoint.x, 150); });
    stage.pointerDown({150, 150});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"over a@a", "over a@screen", "over a@stage", "press a@a",
                                                   "press a@screen", "press a@stage"}));

    log.clear();
    screen->on(EventType::Release, [](Event& e) { e.stopPropagation(); });
    screen->on(EventType::Release, [](Event& e) { e.currentTarget->setText("late", "ran"); });
    stage.pointerUp({150, 150});
    // Stopping ends the walk upward, not the other listeners of the element that stopped it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"release a@a", "release a@screen"}));
    EXPECT_EQ(screen->text("late"), "ran");
}

TEST_F(PointerScene, ReleaseGoesToWhatIsUnderTheFingerAtTheRelease) {
    struct Case {
        Point releaseAt;
        const char* receiver;
    };
    for (Case c : {Case{{150, 150}, "a"}, {{350, 150}, "b"}, {{700, 500}, "back"}}) {
        stage.pointerDown({150, 150});
        log.clear();
        stage.pointerUp(c.releaseAt);
        std::vector<std::string> releases;
        for (const auto& line : log.own)
            if (line.rfind("release", 0) == 0) releases.push_back(line);
        EXPECT_EQ(releases, std::vector<std::string>{std::string("release ") + c.receiver});
    }
}

TEST_F(PointerScene, SwipeGoesToThePressedElementBeforeTheRelease) {
    struct Case {
        Point to;
        const char* swipe; // null: not a swipe
    };
    for (Case c : {
             Case{{150 - 120, 160}, "swipe a -1,0"}, // released on the backdrop
             {{150 + 200, 140}, "swipe a 1,0"},      // released on b
             {{160, 150 - 100}, "swipe a 0,-1"},
             {{140, 150 + 300}, "swipe a 0,1"},
             {{150 + 30, 150}, nullptr},        // too short
             {{150 + 100, 150 + 100}, nullptr}, // neither mostly across nor mostly down
         }) {
        stage.pointerDown({150, 150});
        log.clear();
        stage.pointerUp(c.to);
        std::vector<std::string> gesture;
        for (const auto& line : log.own)
            if (line.rfind("swipe", 0) == 0 || line.rfind("release", 0) == 0) gesture.push_back(line);
        std::string release = "release " + stage.elementAt(c.to)->name();
        if (c.swipe)
            EXPECT_EQ(gesture, (std::vector<std::string>{c.swipe, release}));
        else
            EXPECT_EQ(gesture, std::vector<std::string>{release});
    }
}

TEST_F(PointerScene, OverAndOutFollowTheFingerWhilePressed) {
    stage.pointerDown({150, 150});
    stage.pointerMove({160, 150}); // still over a: nothing new
    stage.pointerMove({250, 150}); // the backdrop between the buttons
    stage.pointerMove({350, 150});
    EXPECT_EQ(log.own,
              (std::vector<std::string>{"over a", "press a", "out a", "over back", "out back", "over b"}));
}

TEST_F(PointerScene, MovesGoToThePressedElementWhereverTheFingerIs) {
    std::vector<double> seen;
    a->on(EventType::Move, [&](Event& e) { seen.push_back(e.stagePoint.x); });
    stage.pointerMove({150, 150}); // no press: no move events
    stage.pointerDown({150, 150});
    stage.pointerMove({170, 150});
    stage.pointerMove({900, 600});
    stage.pointerUp({900, 600});
    stage.pointerMove({160, 150});
    EXPECT_EQ(seen, (std::vector<double>{170, 900}));
}

TEST_F(PointerScene, DraggedElementFollowsTheFingerUntilTheRelease) {
    screen->setScale(2, 2); // a at stage 200..400; a finger move of 2 points is 1 unit of a
    a->on(EventType::Press, [&](Event&) { stage.startDrag(a); });
    stage.pointerDown({250, 250});
    stage.pointerMove({270, 230});
    EXPECT_EQ(a->x(), 110);
    EXPECT_EQ(a->y(), 90);
    stage.pointerUp({290, 250}); // ends where the finger is lifted
    EXPECT_EQ(a->x(), 120);
    EXPECT_EQ(a->y(), 100);
    stage.pointerMove({500, 500});
    EXPECT_EQ(a->x(), 120);
}

TEST_F(PointerScene, ListenerMayRemoveItsOwnScreenDuringDispatch) {
    int secondListener = 0;
    a->on(EventType::Release, [&](Event&) { screen->removeFromParent(); });
    a->on(EventType::Release, [&](Event&) { ++secondListener; });
    stage.pointerDown({150, 150});
    log.clear();
    stage.pointerUp({150, 150});
    EXPECT_EQ(stage.find("screen"), nullptr);
    EXPECT_EQ(secondListener, 0);
    // The log's listener on a came before the one that removed the screen. The stage, which
    // outlives the screen, still hears the release, with its target gone.
    // With the screen gone the finger is over the backdrop.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"release a@a", "release (gone)@stage", "over back@back",
                                                   "over back@stage"}));
    // Nothing holds on to the removed elements: the next gestures run normally.
    stage.pointerDown({150, 150});
    stage.pointerMove({350, 150});
    stage.pointerUp({350, 150});
    EXPECT_EQ(stage.elementAt({150, 150}), back);
}

TEST_F(PointerScene, ListenersRemovedMidDispatchAreSkipped) {
    std::vector<std::string> ran;
    Element::ListenerId second = 0, own = 0;
    own = a->on(EventType::Press, [&](Event&) {
        ran.push_back("first");
        a->off(own); // its own entry
        a->off(second);
        a->on(EventType::Press, [&](Event&) { ran.push_back("added"); });
    });
    second = a->on(EventType::Press, [&](Event&) { ran.push_back("second"); });
    a->on(EventType::Press, [&](Event&) { ran.push_back("third"); });
    stage.pointerDown({150, 150});
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    stage.pointerUp({150, 150});
    ran.clear();
    stage.pointerDown({150, 150});
    EXPECT_EQ(ran, (std::vector<std::string>{"third", "added"}));
}

TEST_F(PointerScene, RemovalsFromOverOutAndPressListenersLeaveNothingDangling) {
    // Leaving a destroys b, which the finger is entering; pressing b destroys b itself, whose
    // moves and release then have nowhere to go.
    a->on(EventType::Out, [&](Event&) { b->removeFromParent(); });
    stage.pointerMove({150, 150});
    stage.pointerMove({350, 150});
    EXPECT_EQ(stage.find("screen/b"), nullptr);

    Element* c = box(*screen, "c", {500, 100, 100, 100});
    c->on(EventType::Press, [&](Event&) { c->removeFromParent(); });
    stage.pointerDown({550, 150});
    EXPECT_EQ(stage.pressedElement(), nullptr);
    stage.pointerMove({560, 150});
    stage.pointerUp({560, 150});
    EXPECT_EQ(stage.elementAt({550, 150}), back);
}

} // namespace
