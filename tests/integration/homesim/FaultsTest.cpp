// Misbehaving devices, so that the panel's handling of them can be tested.
#include "homesim/HttpClient.h"
#include "homesim/LoopbackClient.h"
#include "support/HomesimProcess.h"

#include <gtest/gtest.h>

namespace pupitre::test {
namespace {

using nlohmann::json;

// Reads the whole log afresh on each call and keeps its order, so index 0 is the device's first
// such event. It does not wait: an event not logged yet is simply missing, so a caller that may be
// early polls it through waitUntil.
std::vector<json> eventsOf(HomesimProcess& home, const std::string& device, const std::string& event) {
    std::vector<json> lines;
    for (const json& line : home.log())
        if (line["device"] == device && line["event"] == event) lines.push_back(line);
    return lines;
}

TEST(Faults, ClosedPortRefusesTheConnection) {
    HomesimProcess home(json{{"devices",
                          {{"raw", {{"kind", "raw"}, {"faults", {{"refuse", "closed-port"}}}}},
                           {"http", {{"kind", "http"}, {"faults", {{"refuse", "closed-port"}}}}}}}});
    ASSERT_TRUE(home.start());
    for (const char* device : {"raw", "http"}) {
        // A refusing device still has a port number; with 0 the refusal below would say nothing
        // about the fault.
        ASSERT_NE(home.port(device), 0) << device;
        LoopbackClient client;
        EXPECT_FALSE(client.connectTo(home.host(device), home.port(device))) << device;
        // The exact error tells a refusal apart from a timeout, which would make connectTo fail as
        // well.
        EXPECT_EQ(client.socket().error(), QAbstractSocket::ConnectionRefusedError) << device;
    }
}

TEST(Faults, AcceptAndCloseClosesEveryConnectionAtOnce) {
    HomesimProcess home(json{{"devices", {{"own", {{"kind", "openwebnet"}, {"faults", {{"refuse", "accept-and-close"}}}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo(home.host("own"), home.port("own")));
    EXPECT_TRUE(panel.waitForClose());
    EXPECT_TRUE(panel.take().isEmpty()); // not even the greeting
    // The client may see the close before the log shows the refusal, so the log is polled.
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return !eventsOf(home, "own", "refused").empty(); }));
}

TEST(Faults, CloseAfterBytesKeepsOnlyThoseBytes) {
    HomesimProcess home(json{{"devices", {{"raw", {{"kind", "raw"}, {"faults", {{"closeAfterBytes", 5}}}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo(home.host("raw"), home.port("raw")));
    panel.send("PWR ON\r\n");
    EXPECT_TRUE(panel.waitForClose());
    ASSERT_TRUE(home.waitForReceived("raw", 1));
    // Of the 8 bytes sent, the first 5 are P, W, R, the space and O. The cut falls before the end
    // of line, so an unfinished line has to be logged too.
    EXPECT_EQ(home.received("raw")[0]["text"], "PWR O");
    std::vector<json> closes = eventsOf(home, "raw", "close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["by"], "device");
}

TEST(Faults, HttpStatusAnswersEveryRequestAndChangesNothing) {
    HomesimProcess home(json{{"devices",
                          {{"hue",
                            {{"kind", "hue"},
                             {"user", "u"},
                             {"lights", {{"1", {{"bri", 100}}}}},
                             {"faults", {{"httpStatus", 500}}}}}}}});
    ASSERT_TRUE(home.start());
    HttpClient http;
    QString state = HttpClient::urlOf(home.host("hue"), home.port("hue"), "/api/u/lights/1/state");
    // A real change from brightness 100 to 50, so that a missing "applied" below comes from the
    // fault and not from a request with nothing to do.
    HttpClient::Answer answer = http.send("PUT", state, "{\"bri\":50}");
    EXPECT_EQ(answer.status, 500);
    EXPECT_TRUE(answer.body.isEmpty());
    std::vector<json> lines = home.received("hue");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["status"], 500);
    EXPECT_FALSE(lines[0].contains("applied"));
}

TEST(Faults, SilentDevicesAcceptLogAndNeverAnswer) {
    HomesimProcess home(json{{"devices",
                              {{"http", {{"kind", "http"}, {"faults", {{"silent", true}}}}},
                               {"own", {{"kind", "openwebnet"}, {"faults", {{"silent", true}}}}},
                               {"gc", {{"kind", "globalcache"}, {"host", "127.0.0.43"}, {"faults", {{"silent", true}}}}}}}});
    ASSERT_TRUE(home.start());
    HttpClient http;
    // No answer is expected, so this call uses up its whole time limit; 400 ms keeps the test
    // short.
    HttpClient::Answer answer =
        http.send("GET", HttpClient::urlOf(home.host("http"), home.port("http"), "/on"), {}, {}, std::chrono::milliseconds(400));
    EXPECT_EQ(answer.status, 0) << "no answer at all";
    // The request must show in the log, otherwise status 0 could just as well mean that it never
    // reached the device.
    ASSERT_TRUE(home.waitForReceived("http", 1));
    EXPECT_NE(home.received("http")[0]["text"].get<std::string>().find("GET /on HTTP/1.1"), std::string::npos);

    LoopbackClient gateway;
    ASSERT_TRUE(gateway.connectTo(home.host("own"), home.port("own")));
    EXPECT_FALSE(gateway.receive("*#*1##", std::chrono::milliseconds(300))) << "not even the greeting";
    LoopbackClient unit;
    ASSERT_TRUE(unit.connectTo(home.host("gc"), home.port("gc")));
    // A unit without the fault answers this command with the text awaited below, so the silence is
    // not due to an unknown command.
    unit.send("get_IRL\r\n");
    EXPECT_FALSE(unit.receive("IR Learner Enabled", std::chrono::milliseconds(300)));
    ASSERT_TRUE(home.waitForReceived("gc", 1));
    for (const json& line : home.log()) EXPECT_NE(line["event"], "send") << line.dump();
}

TEST(Faults, SilentWithRefuseIsAConfigurationError) {
    HomesimProcess home(json{{"devices", {{"raw", {{"kind", "raw"}, {"faults", {{"silent", true}, {"refuse", "closed-port"}}}}}}}});
    // Silent devices accept connections and a closed port refuses them, so the two settings
    // contradict each other and start has to fail.
    EXPECT_FALSE(home.start(std::chrono::seconds(5)));
}

// The delay is read from the simulator's own time stamps, never waited for by the test.
TEST(Faults, DelayHoldsBackWhatTheDeviceSends) {
    constexpr int delayMs = 300;
    HomesimProcess home(json{{"devices",
                          {{"own", {{"kind", "openwebnet"}, {"faults", {{"delayMs", delayMs}}}}},
                           {"http", {{"kind", "http"}, {"faults", {{"delayMs", delayMs}}}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient panel;
    ASSERT_TRUE(panel.connectTo(home.host("own"), home.port("own")));
    ASSERT_TRUE(panel.receive("*#*1##"));
    HttpClient http;
    EXPECT_EQ(http.send("GET", HttpClient::urlOf(home.host("http"), home.port("http"), "/on")).body, "OK");

    json connect = eventsOf(home, "own", "connect").at(0);
    json greeting = eventsOf(home, "own", "send").at(0);
    // Only a lower bound is checked, as a loaded machine can lengthen the gap: with a connect at
    // 1000, a greeting at 1300 or 1450 passes and one at 1299 fails.
    EXPECT_GE(greeting["time"].get<long long>() - connect["time"].get<long long>(), delayMs);
    // No greeting is involved here, so the delay counts from the logged request instead of the
    // connection.
    json request = home.received("http").at(0);
    json answer = eventsOf(home, "http", "send").at(0);
    EXPECT_GE(answer["time"].get<long long>() - request["time"].get<long long>(), delayMs);
}

} // namespace
} // namespace pupitre::test
