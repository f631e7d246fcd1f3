// Global Caché units of the simulated home, on private loopback addresses 127.0.0.2x.
#include "homesim/LoopbackClient.h"
#include "support/HomesimProcess.h"

#include <gtest/gtest.h>

#include <set>

namespace pupitre::test {
namespace {

using nlohmann::json;

std::vector<json> linesOf(HomesimProcess& home, const std::string& device, const std::string& event,
                          int port) {
    std::vector<json> lines;
    for (const json& line : home.log())
        if (line["device"] == device && line["event"] == event && line["port"] == port)
            lines.push_back(line);
    return lines;
}

TEST(GlobalCacheUnit, LogsEachCommandLineByteExactAndAnswersTheLearner) {
    HomesimProcess home(json{{"devices", {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.21"}}}}}});
    ASSERT_TRUE(home.start());
    EXPECT_EQ(home.host("gc"), "127.0.0.21");
    EXPECT_EQ(home.port("gc"), 4998);

    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo("127.0.0.21", 4998));
    // Two lines in one write: each is logged on its own, with its end-of-line bytes, and
    // answered in turn: the code is emitted at once.
    panel.send("sendir,1:1,1,38000,1,1,20,20\r\nget_IRL\r\n");
    ASSERT_TRUE(panel.receive("IR Learner Enabled\r"));
    EXPECT_EQ(panel.take(), "completeir,1:1,1\rIR Learner Enabled\r");
    std::vector<json> lines = home.received("gc");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "sendir,1:1,1,38000,1,1,20,20\r\n");
    EXPECT_EQ(lines[0]["hex"], "73656e6469722c313a312c312c33383030302c312c312c32302c32300d0a");
    EXPECT_EQ(lines[0]["port"], 4998);
    EXPECT_EQ(lines[0]["emission"], "accepted");
    EXPECT_EQ(lines[1]["text"], "get_IRL\r\n");

    // A learned code reaches the client that turned the learner on, followed by CR.
    EXPECT_EQ(home.emitLearned("gc", "sendir,1:1,1,38000,1,1,5,5\n"), 1);
    ASSERT_TRUE(panel.receive("sendir,1:1,1,38000,1,1,5,5\r"));
    EXPECT_EQ(panel.take(), "sendir,1:1,1,38000,1,1,5,5\r");

    panel.send("stop_IRL\r\n");
    ASSERT_TRUE(panel.receive("IR Learner Disabled\r"));
    EXPECT_EQ(home.emitLearned("gc", "sendir,1:1,1,38000,1,1,6,6"), 0);
    EXPECT_EQ(home.stop(), 0);
}

// A busy unit emits each code for busyMs: a code for the same connector meanwhile, from any
// client, is refused with busyIR; the end of an emission is told to its own client.
TEST(GlobalCacheUnit, BusyModeRefusesCodesWhileTheConnectorEmits) {
    // Any free command port: the clients here are the test's own, which ask the ports file.
    HomesimProcess home(json{
        {"devices", {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.27"}, {"port", 0}, {"busyMs", 300}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient other, panel;
    ASSERT_TRUE(other.connectTo("127.0.0.27", home.port("gc")));
    ASSERT_TRUE(panel.connectTo("127.0.0.27", home.port("gc")));
    other.send("sendir,1:1,7,38000,1,1,20,20\r");
    ASSERT_TRUE(home.waitForReceived("gc", 1));
    panel.send("sendir,1:1,2,38000,1,1,5,5\rsendir,1:2,3,38000,1,1,5,5\r");
    ASSERT_TRUE(panel.receive("busyIR,1:1,2\r"));
    ASSERT_TRUE(panel.receive("completeir,1:2,3\r"));     // another connector: after its own 300 ms
    ASSERT_TRUE(other.receive("completeir,1:1,7\r"));     // only to the client whose code it was
    EXPECT_EQ(panel.take().count("completeir,1:1"), 0);
    std::vector<json> lines = home.received("gc");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["emission"], "accepted");
    EXPECT_EQ(lines[1]["emission"], "busy");
    EXPECT_EQ(lines[2]["emission"], "accepted");
    panel.send("sendir,1:1,2,38000,1,1,5,5\r"); // the connector is free again
    ASSERT_TRUE(panel.receive("completeir,1:1,2\r"));
}

TEST(GlobalCacheUnit, Gc100LearnerIsReadOnPort4999WithoutLearnerCommands) {
    HomesimProcess home(
        json{{"devices", {{"gc100", {{"kind", "globalcache"}, {"host", "127.0.0.22"}, {"gc100", true}}}}}});
    ASSERT_TRUE(home.start());
    EXPECT_EQ(home.device("gc100")["learnerPort"], 4999);

    LoopbackClient command;
    ASSERT_TRUE(command.connectTo("127.0.0.22", 4998));
    command.send("get_IRL\r\n");
    ASSERT_TRUE(home.waitForReceived("gc100", 1));

    LoopbackClient learner;
    ASSERT_TRUE(learner.connectTo("127.0.0.22", 4999));
    ASSERT_TRUE(home.waitUntil([](const std::vector<json>& log) {
        return std::any_of(log.begin(), log.end(), [](const json& line) {
            return line["event"] == "connect" && line["port"] == 4999;
        });
    }));
    EXPECT_EQ(home.emitLearned("gc100", "sendir,1:1,1,38000,1,1,7,7"), 1);
    ASSERT_TRUE(learner.receive("sendir,1:1,1,38000,1,1,7,7\r"));
    // The command port said nothing, neither to "get_IRL" nor with the learned code.
    EXPECT_TRUE(linesOf(home, "gc100", "send", 4998).empty());
    EXPECT_TRUE(command.take().isEmpty());
}

TEST(GlobalCacheUnit, SerialPortsListenOn4998PlusTheirNumberAndDecodeEiscp) {
    HomesimProcess home(json{{"devices",
                          {{"serial", {{"kind", "globalcache"}, {"host", "127.0.0.23"}, {"serialPorts", {1, 3}}}}}}});
    ASSERT_TRUE(home.start());
    EXPECT_EQ(home.device("serial")["serialPorts"], (json{{"1", 4999}, {"3", 5001}}));

    LoopbackClient plain;
    ASSERT_TRUE(plain.connectTo("127.0.0.23", 4999));
    plain.send("PWR ON\r");
    ASSERT_TRUE(home.waitForReceived("serial", 1));

    LoopbackClient framed;
    ASSERT_TRUE(framed.connectTo("127.0.0.23", 5001));
    framed.send(QByteArray("ISCP\0\0\0\x10\0\0\0\x09\x01\0\0\0!1PWR01\r\n", 25));
    ASSERT_TRUE(home.waitForReceived("serial", 2));

    std::vector<json> lines = home.received("serial");
    EXPECT_EQ(lines[0]["port"], 4999);
    EXPECT_EQ(lines[0]["text"], "PWR ON\r");
    EXPECT_FALSE(lines[0].contains("iscp"));
    EXPECT_EQ(lines[1]["port"], 5001);
    EXPECT_EQ(lines[1]["hex"], "49534350000000100000000901000000213150575230310d0a");
    EXPECT_EQ(lines[1]["iscp"], json::array({"!1PWR01\r\n"}));
}

TEST(GlobalCacheUnit, DroppedConnectionsAreClosedByTheDevice) {
    HomesimProcess home(json{{"devices", {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.24"}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo("127.0.0.24", 4998));
    ASSERT_TRUE(home.waitUntil([](const std::vector<json>& log) { return !log.empty(); }));
    EXPECT_EQ(home.dropConnections("gc"), 1);
    EXPECT_TRUE(panel.waitForClose());
    std::vector<json> closes = linesOf(home, "gc", "close", 4998);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["by"], "device");
}

TEST(GlobalCacheUnit, LineWithoutEndIsLoggedWhenThePeerCloses) {
    HomesimProcess home(json{{"devices", {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.26"}}}}}});
    ASSERT_TRUE(home.start());
    for (const QByteArray& unfinished : {QByteArray("sendir,1:1"), QByteArray("get_IRL\r")}) {
        LoopbackClient panel;
        ASSERT_TRUE(panel.connectTo("127.0.0.26", 4998));
        panel.send(unfinished);
        panel.socket().disconnectFromHost();
    }
    ASSERT_TRUE(home.waitForReceived("gc", 2));
    // The two connections may be handled in either order.
    std::set<std::string> texts;
    for (const json& line : home.received("gc")) texts.insert(line["text"].get<std::string>());
    EXPECT_EQ(texts, (std::set<std::string>{"sendir,1:1", "get_IRL\r"}));
}

} // namespace
} // namespace pupitre::test
