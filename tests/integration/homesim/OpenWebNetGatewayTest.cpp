#include "homesim/LoopbackClient.h"
#include "support/HomesimProcess.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace pupitre::test
