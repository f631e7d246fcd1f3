#include "support/WaitUntil.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtLoop.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pupitre::test {
namespace {

TEST(QtLoopTest, PostedWorkRunsLaterInOrder) {
    QtLoop loop;
    std::vector<int> ran;
    loop.post([&] { ran.push_back(1); });
    loop.post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());

    EXPECT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(QtLoopTest, TimersFireAsAskedAndStopWithTheirHandle) {
    QtLoop loop;
    int once = 0, ticks = 0, dropped = 0;
    Timer oneShot = loop.singleShot(1, [&] { ++once; });
    Timer repeating = loop.repeating(2, [&] { ++ticks; });
    loop.singleShot(1, [&] { ++dropped; }); // its handle is gone at once
    EXPECT_TRUE(oneShot.active());

    ASSERT_TRUE(waitUntil([&] { return ticks >= 4; }));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot.active());
    EXPECT_TRUE(repeating.active());
    EXPECT_EQ(dropped, 0);

    repeating = Timer();
    const int ticksWhenStopped = ticks;
    bool later = false;
    Timer marker = loop.singleShot(30, [&] { later = true; });
    ASSERT_TRUE(waitUntil([&] { return later; }));
    EXPECT_EQ(ticks, ticksWhenStopped);
}

TEST(QtLoopTest, TimerMayDropItsOwnHandleFromItsCallback) {
    QtLoop loop;
    int ticks = 0;
    std::optional<Timer> timer;
    timer = loop.repeating(1, [&] {
        ++ticks;
        timer.reset();
    });
    bool later = false;
    Timer marker = loop.singleShot(30, [&] { later = true; });

    ASSERT_TRUE(waitUntil([&] { return later; }));
    EXPECT_EQ(ticks, 1);
}

TEST(QtHostTest, DesktopHostAnswers) {
    QtHost host;
    QGuiApplication::clipboard()->setText(QStringLiteral("sendir,1:1,1,38000"));
    EXPECT_EQ(host.clipboardText(), "sendir,1:1,1,38000");

    EXPECT_FALSE(host.openIntentUri("intent:#Intent;package=org.example.player;end"));
    host.setGestureInput(true);
    EXPECT_TRUE(host.gestureInput());
    host.lockLandscape();
    EXPECT_TRUE(host.landscapeLocked());
    // Without a sound device a click is silent, never a failure.
    host.playClickSound();
    host.playClickSound();

    // Host commands reach the channel the application gives.
    std::vector<std::string> commands;
    host.hostCommand("MsgBox", "lost"); // no channel yet: only reported
    host.setCommandChannel([&](const std::string& c, const std::string& a) { commands.push_back(c + " " + a); });
    host.hostCommand("MsgBox", "MsgAucuneActivite");
    EXPECT_EQ(commands, std::vector<std::string>{"MsgBox MsgAucuneActivite"});
}

} // namespace
} // namespace pupitre::test
