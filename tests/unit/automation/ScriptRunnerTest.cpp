/*
 * Runs small scripts against a stage on a virtual clock and checks what reached the elements, what
 * was logged and how the script ended. The runner reports through callbacks, which the fixture
 * turns into lists of strings and an exit code. Time moves only when a test advances the loop, so
 * the waits written in the scripts are exact to the millisecond and cost no real time. The last
 * test needs no script: it checks the text form of the tree by itself.
 */
#include "TestPlatform.h"
#include "automation/ScriptRunner.h"
#include "automation/TreeDump.h"
#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pupitre;
using namespace pupitre::display;

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        auto* screen = stage.add<Element>("screen");
        button = screen->add<RectElement>("button", Rect{0, 0, 100, 40}, Color{0xFFFFFF});
        button->setPosition(200, 100);
        button->on(EventType::Press, [this](Event&) { events.push_back("press"); });
        button->on(EventType::Release, [this](Event&) { events.push_back("release"); });
        button->on(EventType::Swipe, [this](Event& e) { events.push_back("swipe " + std::to_string(e.offsetX)); });
        input = screen->add<TextField>("input");
        input->setEditable(true);
        input->setTextContent("old");
        input->setPosition(0, 300);
    }
    // Runs a script to its end and returns its exit code. The clock moves in steps of 100 ms, at
    // most 200 of them, so a script that has not ended after 20 virtual seconds returns -1. The
    // code is not reset here: a test that runs a second script must first set exitCode back to -1,
    // or the loop stops before its first step and the old code is returned.
    int run(const std::string& text) {
        ScriptRunner runner(platform.loopImpl, stage,
                            {[this](const std::string& f) { files.push_back("snapshot " + f); return true; },
                             [this](const std::string& f) { files.push_back("dump " + f); return true; },
                             [this](int code, const std::string& m) {
                                 exitCode = code;
                                 message = m;
                             },
                             [this](const std::string& line) { log.push_back(line); }});
        runner.load(text);
        runner.start();
        for (int i = 0; i < 200 && exitCode < 0; ++i) platform.loopImpl.advance(100);
        return exitCode;
    }
    test::TestPlatform platform;
    Stage stage;
    RectElement* button;
    TextField* input;
    std::vector<std::string> events, files, log;
    int exitCode = -1;
    std::string message;
};

// Comment and blank lines do nothing, and the tap on a missing element after quit must not run, or
// the exit code would not be 0. The swipe leaves a press but no release on the button, since a
// release goes to whatever is under the finger when it lifts.
TEST_F(Script, DrivesTheStageLineByLine) {
    EXPECT_EQ(run("# a tour\ntap screen/button\n\nswipe screen/button right\ntype screen/input new text\n"
                  "snapshot a.png\ndump a.json\nquit\ntap screen/missing\n"),
              0);
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "press", "swipe 1"}));
    EXPECT_EQ(input->textContent(), "new text");
    EXPECT_EQ(files, (std::vector<std::string>{"snapshot a.png", "dump a.json"}));
}

TEST_F(Script, UntilWaitsForAnElementToAppear) {
    auto later = platform.loopImpl.singleShot(1500, [this] { stage.add<Element>("late"); });
    EXPECT_EQ(run("until late 5000\ntap screen/button\n"), 0);
    // One tap is two events, the press and the release.
    EXPECT_EQ(events.size(), 2u);
}

// The line after an "until" runs as soon as the tree shows what it waits for, not at a poll's
// next turn, and its log line says how long it waited; while it waits it holds one timer only
// (its deadline).
TEST_F(Script, UntilGoesOnAtTheChangeItWaitsForAndSaysHowLongItWaited) {
    struct Case {
        const char* script;
        std::function<void()> change;
        const char* logged;
        bool buttonHiddenFirst = false;
    };
    const Case cases[] = {
        {"until late 5000\ntap screen/button\n", [this] { stage.add<Element>("late"); }, "line 1: until late 5000: 1237 ms"},
        {"# shown later\nuntil screen/button visible\ntap screen/button\n", [this] { button->setVisible(true); },
         "line 2: until screen/button visible: 1237 ms", true},
        {"until screen/renamed\ntap screen/button\n", [this] { input->setName("renamed"); },
         "line 1: until screen/renamed: 1237 ms"},
    };
    for (const Case& c : cases) {
        exitCode = -1;
        events.clear();
        log.clear();
        // Set for each case, because the second one hides the button so that its wait starts
        // unmet, and the others need it visible for the tap.
        button->setVisible(!c.buttonHiddenFirst);
        // Counted before the one-shot below is started. That timer is already marked as finished
        // when its callback runs, so the only one above this count is the runner's deadline.
        std::size_t timersBefore = platform.loopImpl.activeTimers();
        auto later = platform.loopImpl.singleShot(1237, [&] {
            EXPECT_EQ(platform.loopImpl.activeTimers(), timersBefore + 1) << "the deadline only: " << c.script;
            c.change();
        });
        ScriptRunner runner(platform.loopImpl, stage, {nullptr, nullptr, [this](int code, const std::string&) { exitCode = code; },
                                                        [this](const std::string& line) { log.push_back(line); }});
        runner.load(c.script);
        runner.start();
        // One millisecond short of the change, nothing may have been tapped; the next millisecond
        // brings the change, the tap and the end of the script together.
        platform.loopImpl.advance(1236);
        EXPECT_TRUE(events.empty()) << c.script;
        platform.loopImpl.advance(1);
        EXPECT_EQ(exitCode, 0) << c.script;
        EXPECT_EQ(events.size(), 2u) << "tapped at the change itself: " << c.script;
        EXPECT_EQ(log, std::vector<std::string>{c.logged});
    }
}

// Visible means something drawn too: a button whose picture is still loading is not there yet.
TEST_F(Script, UntilVisibleWaitsForSomethingDrawn) {
    auto* picture = stage.find("screen")->add<Element>("picture");
    auto loaded = platform.loopImpl.singleShot(
        800, [picture] { picture->add<RectElement>("bitmap", Rect{0, 0, 60, 60}, Color{0x336699}); });
    // The container exists from the start but has nothing to draw until its bitmap is added at 800
    // ms, so the wait is logged as 800 ms and not 0.
    EXPECT_EQ(run("until screen/picture visible 5000\ntap screen/button\n"), 0);
    EXPECT_EQ(log, std::vector<std::string>{"line 1: until screen/picture visible 5000: 800 ms"});
}

TEST_F(Script, AnUntilMetAtOnceWaitsNothing) {
    EXPECT_EQ(run("until screen/button visible\ntap screen/button\n"), 0);
    EXPECT_EQ(log, std::vector<std::string>{"line 1: until screen/button visible: 0 ms"});
}

TEST_F(Script, FailuresNameTheLine) {
    EXPECT_EQ(run("wait 10\ntap screen/nothing\n"), 1);
    EXPECT_NE(message.find("script line 2 (tap screen/nothing)"), std::string::npos) << message;
    // Without this reset the next run would return the 1 left by the previous script.
    exitCode = -1;
    button->setVisible(false);
    // The button stays hidden, so the wait runs out after its 300 ms and the script fails instead
    // of going on to another line.
    EXPECT_EQ(run("until screen/button visible 300\n"), 1);
    EXPECT_NE(message.find("line 1"), std::string::npos);
    EXPECT_NE(message.find("not visible"), std::string::npos);
    exitCode = -1;
    EXPECT_EQ(run("jump screen/button\n"), 1);
    EXPECT_NE(message.find("unknown command"), std::string::npos);
}

// E9 announces a longer sequence but a space follows it, and FF and FE never occur in UTF-8. Each
// of the three bytes becomes one U+FFFD, written EF BF BD, while the valid text around them is
// kept, so the result still parses as JSON.
TEST(TreeDump, ALabelThatIsNotUtf8IsWrittenWithTheReplacementCharacter) {
    Stage stage;
    stage.add<TextField>("label", std::string("caf\xE9 \xFF\xFE"));
    std::string text = TreeDump::text(stage, "AffichageModules");
    auto tree = nlohmann::json::parse(text);
    EXPECT_EQ(tree["state"], "AffichageModules");
    EXPECT_EQ(tree["children"][0]["text"], "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");
}
