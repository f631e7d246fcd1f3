#include "homesim/LoopbackClient.h"
#include "support/HomesimProcess.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <map>

namespace pupitre::test {
namespace {

using nlohmann::json;

struct HandshakeCase {
    const char* handshake;
    QByteArray channelAnswer;
    QByteArray commandAnswer;
};

class OpenWebNetHandshake : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(OpenWebNetHandshake, GreetsThenAnswersTheChannelRequestAndCommands) {
    const HandshakeCase& c = GetParam();
    HomesimProcess home(json{{"devices", {{"own", {{"kind", "openwebnet"}, {"handshake", c.handshake}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo(home.host("own"), home.port("own")));
    ASSERT_TRUE(panel.receive("*#*1##"));
    EXPECT_EQ(panel.take(), "*#*1##");

    panel.send("*99*0##");
    ASSERT_TRUE(panel.receive(c.channelAnswer));
    EXPECT_EQ(panel.take(), c.channelAnswer);

    // Two frames in one write are answered and logged one by one.
    panel.send("*1*1*21##*1*0*21##");
    ASSERT_TRUE(panel.receive(c.commandAnswer + c.commandAnswer));
    std::vector<json> frames = home.received("own");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]["text"], "*99*0##");
    EXPECT_EQ(frames[1]["text"], "*1*1*21##");
    EXPECT_EQ(frames[2]["text"], "*1*0*21##");
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenWebNetHandshake,
                         ::testing::Values(HandshakeCase{"accept", "*#*1##", "*#*1##"},
                                           HandshakeCase{"refuse", "*#*0##", "*#*0##"}),
                         [](const auto& info) { return std::string(info.param.handshake); });

// A gateway with the OPEN password sends a nonce for each session request and opens the session
// only for the code of that nonce; a wrong code is refused and the client let go.
TEST(OpenWebNetPassword, NonceThenCodeOpensTheSessionAndAWrongCodeClosesIt) {
    HomesimProcess home(json{{"devices",
                              {{"own", {{"kind", "openwebnet"}, {"password", "12345"}, {"nonce", "603356072"}}}}}});
    ASSERT_TRUE(home.start());
    for (const char* request : {"*99*0##", "*99*9##"}) {
        SCOPED_TRACE(request);
        LoopbackClient panel;
        ASSERT_TRUE(panel.connectTo(home.host("own"), home.port("own")));
        ASSERT_TRUE(panel.receive("*#*1##"));
        panel.take();
        panel.send(request);
        ASSERT_TRUE(panel.receive("*#603356072##"));
        panel.take();
        panel.send("*#25280520##");
        ASSERT_TRUE(panel.receive("*#*1##"));
        panel.take();
        panel.send("*1*1*11##");
        ASSERT_TRUE(panel.receive("*#*1##"));
    }
    LoopbackClient intruder;
    ASSERT_TRUE(intruder.connectTo(home.host("own"), home.port("own")));
    intruder.send("*99*0##");
    ASSERT_TRUE(intruder.receive("*#603356072##"));
    intruder.send("*#25280521##*1*1*11##");
    ASSERT_TRUE(intruder.waitForClose());
    EXPECT_TRUE(intruder.take().endsWith("*#*0##"));
    std::vector<json> frames = home.received("own");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()["text"], "*#25280521##"); // what followed the wrong code was not read
}

// The event session hears what the command sessions of the gateway took.
TEST(OpenWebNetSessions, EventSessionReceivesTheFramesOfCommandSessions) {
    HomesimProcess home(json{{"devices", {{"own", {{"kind", "openwebnet"}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient monitor, panel;
    ASSERT_TRUE(monitor.connectTo(home.host("own"), home.port("own")));
    ASSERT_TRUE(monitor.receive("*#*1##"));
    monitor.take();
    monitor.send("*99*1##");
    ASSERT_TRUE(monitor.receive("*#*1##"));
    monitor.take();

    ASSERT_TRUE(panel.connectTo(home.host("own"), home.port("own")));
    panel.send("*99*9##");
    ASSERT_TRUE(panel.receive("*#*1##*#*1##"));
    panel.send("*1*1*11##");
    ASSERT_TRUE(panel.receive("*#*1##*#*1##*#*1##"));
    ASSERT_TRUE(monitor.receive("*1*1*11##"));
    EXPECT_EQ(monitor.take(), "*1*1*11##");
    monitor.send("*1*0*11##"); // an event session takes no commands
    ASSERT_TRUE(monitor.receive("*#*0##"));
}

// Clients that reset the connection as soon as it is made: the log never shows a send after
// the close of the same client.
TEST(OpenWebNetSessions, ClientThatResetsAtOnceLeavesNoSendAfterItsClose) {
    HomesimProcess home(json{{"devices", {{"own", {{"kind", "openwebnet"}}}}}});
    ASSERT_TRUE(home.start());
    constexpr int clients = 40;
    for (int i = 0; i < clients; ++i) {
        LoopbackClient panel;
        ASSERT_TRUE(panel.connectTo(home.host("own"), home.port("own")));
        linger reset{1, 0}; // closing sends a reset rather than a goodbye
        setsockopt(int(panel.socket().socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        panel.socket().abort();
    }
    ASSERT_TRUE(home.waitUntil([](const std::vector<json>& log) {
        return std::count_if(log.begin(), log.end(), [](const json& l) { return l["event"] == "close"; }) == clients;
    }));
    // A client whose reset came first has no address any more (":0"), so each line is checked
    // against the line before it of the same peer.
    std::map<std::string, std::string> last;
    for (const json& line : home.log()) {
        std::string peer = line["peer"];
        if (line["event"] == "send") {
            EXPECT_NE(last[peer], "close") << line.dump();
        }
        last[peer] = line["event"];
    }
}

} // namespace
} // namespace pupitre::test
