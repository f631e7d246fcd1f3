/*
 * Checks whole conversations with simulated devices rather than single messages: who speaks first,
 * what is refused, repeated or left unanswered, and whether a walk of several steps still reaches
 * its end. The engine tests start the simulated home before they build the engine and point it
 * there; after a command or a walk they wait for the result and compare the home's log with the
 * expected exchange. The SendTool tests run the pupitre-send program as a separate process, with
 * the files it needs in a temporary folder, and judge it by exit code, output and, where a device
 * takes part, the same log.
 */
#include "engine/EngineOnQt.h"
#include "homesim/LoopbackClient.h"
#include "support/HomesimProcess.h"

#include <algorithm>
#include <QRandomGenerator>
#include <QFile>
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

using nlohmann::json;

// Learning differs by unit: to the first one the engine writes get_IRL and later stop_IRL, while
// for the entry with SsType 2 it connects to port 4999 and just listens. The order in both halves
// is to start, wait until the unit is ready, let it emit, then stop.
TEST(EngineLearning, GlobalCacheLearnerRoundTrip) {
    HomesimProcess home(json{{"devices",
                              {{"gc", {{"kind", "globalcache"}, {"host", "127.0.0.35"}}},
                               {"gc100", {{"kind", "globalcache"}, {"host", "127.0.0.36"}, {"gc100", true}}}}}});
    ASSERT_TRUE(home.start());
    EngineOnQt panel;
    panel.engine.setDeviceList(Emetteur::DeviceList::GlobalCache, EngineOnQt::xml(
        "<L><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>127.0.0.35</AdresseIPDirecte></IRT>"
        "<IRT><KIRTrans>2</KIRTrans><Type>7</Type><SsType>2</SsType><AdresseIPDirecte>127.0.0.36</AdresseIPDirecte>"
        "</IRT></L>"));
    std::vector<std::string> codes;
    // Appends on every call, so a reply wrongly taken for a code would show up as an extra element
    // in the comparisons below.
    auto listener = [&](const telnetEvent& e) { codes.push_back(e.telnetCommand); };

    panel.engine.demarreApprentissageGC("1", listener);
    ASSERT_TRUE(home.waitForReceived("gc", 1));
    EXPECT_EQ(home.received("gc")[0]["text"], "get_IRL\r\n");
    ASSERT_TRUE(home.waitUntil([](const auto& log) {
        return std::any_of(log.begin(), log.end(), [](const json& l) { return l.value("event", "") == "send"; });
    })); // "IR Learner Enabled" went back and was not taken for a code
    ASSERT_EQ(home.emitLearned("gc", "sendir,1:1,1,38000,1,1,341,170,21,21"), 1);
    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return !codes.empty(); }));
    // The learner's line is handed over uncut, with its sendir prefix and the carriage return that
    // ends it.
    EXPECT_EQ(codes, (std::vector<std::string>{"sendir,1:1,1,38000,1,1,341,170,21,21\r"}));
    panel.engine.arreteApprentissage();
    ASSERT_TRUE(home.waitForReceived("gc", 2));
    EXPECT_EQ(home.received("gc")[1]["text"], "stop_IRL\r\n");

    // Without this the wait for the second code would succeed at once on the first one.
    codes.clear();
    panel.engine.demarreApprentissageGC("2", listener);
    // The engine writes nothing to this learner, so there is no reception to wait for, and the
    // connect event is the sign that it listens. value() with a default copes with log entries
    // that lack a key.
    ASSERT_TRUE(home.waitUntil([](const auto& log) {
        return std::any_of(log.begin(), log.end(), [](const json& l) {
            return l.value("device", "") == "gc100" && l.value("event", "") == "connect" && l.value("port", 0) == 4999;
        });
    }));
    ASSERT_EQ(home.emitLearned("gc100", "GC-IRL,40000,1,2,3"), 1);
    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(codes, (std::vector<std::string>{"GC-IRL,40000,1,2,3\r"}));
    EXPECT_TRUE(home.received("gc100").empty()); // nothing is written to a GC-100's learner
    panel.engine.arreteApprentissage();
}


// Both commands share one channel: *99*0## appears once in the expected log, and the second
// command follows straight after the acknowledgement of the first. Each send() waits for the
// engine to be idle, which keeps the two apart.
TEST(EngineOpenWebNet, HandshakeThenCommandsOnTheOpenChannel) {
    HomesimProcess home(json{{"devices", {{"own", {{"kind", "openwebnet"}}}}}});
    ASSERT_TRUE(home.start());
    EngineOnQt panel;
    ProfileAddresses profile;
    profile.ServeurOWNIP = "127.0.0.1";
    profile.ServeurOWNPort = home.port("own");
    panel.engine.applyProfileAddresses(profile);
    ASSERT_TRUE(panel.send("<A><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR></A>"));
    ASSERT_TRUE(panel.send("<A><PltPr>17</PltPr><Cd_IR>*1*0*11##</Cd_IR></A>"));
    ASSERT_TRUE(home.waitForReceived("own", 3));
    // The gateway's last acknowledgement is logged after the reception it answers.
    ASSERT_TRUE(home.waitUntil([](const std::vector<json>& log) {
        // Four gateway messages are due: the greeting, the answer to *99*0## and one
        // acknowledgement per command. Comparing before the fourth could find the list one line
        // short.
        return std::count_if(log.begin(), log.end(), [](const json& l) { return l["event"] == "send"; }) >= 4;
    }));

    // Both directions are merged in log order, so the comparison pins who speaks before whom and
    // not only what is said.
    std::vector<std::string> conversation;
    for (const json& l : home.log())
        if (l["event"] == "send" || l["event"] == "receive")
            conversation.push_back((l["event"] == "send" ? "gateway " : "panel ") + l["text"].get<std::string>());
    EXPECT_EQ(conversation, (std::vector<std::string>{"gateway *#*1##", "panel *99*0##", "gateway *#*1##",
                                                      "panel *1*1*11##", "gateway *#*1##", "panel *1*0*11##",
                                                      "gateway *#*1##"}));
}

// Against gateways that ask for the OPEN password: with the right password the command goes out
// after the exchange; with a wrong one the step ends at once, the walk goes on and nothing of
// the command reaches the gateway.
TEST(EngineOpenWebNet, PasswordGatewayTakesTheCommandOnlyAfterTheRightCode) {
    // EventGhost is here as a witness: its reception shows that the walk went past the gateway's
    // step.
    HomesimProcess home(json{{"devices",
                              {{"own", {{"kind", "openwebnet"}, {"password", "12345"}}},
                               {"eventghost", {{"kind", "eventghost"}}}}}});
    ASSERT_TRUE(home.start());
    EngineOnQt panel;
    std::string password;
    // The variable is captured by reference and read when the gateway asks, so the value assigned
    // before a press decides the code of that press.
    EngineProbe::own(panel.engine).passwordSource = [&password](auto reply) { reply(password); };
    std::vector<std::string> trace;
    panel.engine.bTrace = true;
    // The trace is kept in memory because the checks below read from it how the step ended, and
    // that the password stays out of it.
    panel.engine.traceWriter().console = [&trace](const std::string& line) { trace.push_back(line); };
    panel.engine.applyProfileAddresses({.ServeurOWNIP = "127.0.0.1",
                                        .ServeurOWNPort = home.port("own"),
                                        .EvntGhstIP = "127.0.0.1",
                                        .EvntGhstPort = home.port("eventghost")});
    XmlDocument walk = EngineOnQt::xml(
        "<Sequences><Seq><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR><Ps>0</Ps></Seq>"
        "<Seq><PltPr>28</PltPr><Cd_IR>after</Cd_IR><Ps>0</Ps></Seq></Sequences>");
    // Tells whether the walk ended within the five seconds of waitUntil(). The same document
    // serves both presses.
    auto press = [&] {
        panel.engine.EffetDown();
        panel.engine.traiteSequence(Sequence(walk->document_element()), Sequence(), "0");
        return EngineOnQt::waitUntil([&] { return !panel.engine.bActionEnCours(); });
    };
    // The log covers the whole run and holds EventGhost's entries too, hence the filter by device.
    // A later call returns the earlier exchange again at the front.
    auto conversation = [&home] {
        std::vector<std::string> lines;
        for (const json& l : home.log())
            if (l["device"] == "own" && (l["event"] == "send" || l["event"] == "receive"))
                lines.push_back((l["event"] == "send" ? "gateway " : "panel ") + l["text"].get<std::string>());
        return lines;
    };

    // The wrong password goes first, so the second press also proves that a refusal does not spoil
    // the next attempt.
    password = "54321";
    ASSERT_TRUE(press());
    ASSERT_TRUE(home.waitForReceived("eventghost", 1));
    std::vector<std::string> refused = conversation();
    ASSERT_EQ(refused.size(), 5u); // greeting, request, nonce, code, refusal
    EXPECT_EQ(refused[1], "panel *99*0##");
    // Only the start of the code frame is compared, as its digits depend on the gateway's nonce.
    EXPECT_EQ(refused[3].substr(0, 8), "panel *#");
    EXPECT_EQ(refused.back(), "gateway *#*0##");
    // Ended by the refusal, not by the handshake's deadline.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.find("OpenWebNet: the gateway refused the password") != std::string::npos;
    }));
    // A handshake that ran into its deadline would end the step too, only later; the absence of
    // this line tells the two endings apart.
    EXPECT_TRUE(std::none_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.find("no command channel after") != std::string::npos;
    }));
    for (const std::string& line : trace) EXPECT_EQ(line.find("54321"), std::string::npos) << line;

    password = "12345";
    ASSERT_TRUE(press());
    ASSERT_TRUE(home.waitForReceived("eventghost", 2));
    std::vector<std::string> accepted = conversation();
    // Drops the five lines of the refused exchange. Seven remain: greeting, request, nonce, code,
    // acceptance, command and acknowledgement. The command therefore stands at index 5, and the
    // count leaves no room for a second copy from the refused press.
    accepted.erase(accepted.begin(), accepted.begin() + long(refused.size()));
    ASSERT_EQ(accepted.size(), 7u);
    EXPECT_EQ(accepted[5], "panel *1*1*11##");
    EXPECT_EQ(accepted[6], "gateway *#*1##");
}

// A unit shared with another controller: the engine's code, refused while the other code is
// emitted, goes out again, and the unit emits it once.
TEST(EngineInfrared, BusyUnitReceivesTheCodeAgainAndEmitsItOnce) {
    // The engine speaks to port 4998 only: a loopback address of its own keeps this unit apart
    // from the units of tests that run at the same time on the machine.
    const std::string host = "127.39." + std::to_string(QRandomGenerator::global()->bounded(1, 255)) + "." +
                             std::to_string(QRandomGenerator::global()->bounded(1, 255));
    // busyMs keeps the unit occupied with one code long enough for the engine's first attempt to
    // collide with it.
    HomesimProcess home(json{{"devices", {{"gc", {{"kind", "globalcache"}, {"host", host}, {"busyMs", 250}}}}}});
    ASSERT_TRUE(home.start());
    LoopbackClient otherController;
    ASSERT_TRUE(otherController.connectTo(host, 4998));
    otherController.send("sendir,1:1,9,38000,1,1,900,900\r");
    // The other code must be in the unit before the engine sends; otherwise the engine's own code
    // could be accepted at once and nothing would be refused.
    ASSERT_TRUE(home.waitForReceived("gc", 1));

    EngineOnQt panel;
    panel.engine.setDeviceList(Emetteur::DeviceList::GlobalCache, EngineOnQt::xml(
        "<L><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>" + host + "</AdresseIPDirecte>"
        "<AdresseModule>1</AdresseModule><AdresseConnecteur>1</AdresseConnecteur></IRT></L>"));
    ASSERT_TRUE(panel.send("<A><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,341,170,21</Cd_IR></A>"));
    std::vector<std::string> ours;
    // The whole log is passed at each poll, so the list is rebuilt each time; without the clear()
    // earlier receptions would be counted twice. The other controller's code has a different text
    // and stays out.
    ASSERT_TRUE(home.waitUntil([&ours](const std::vector<json>& log) {
        ours.clear();
        for (const json& l : log)
            if (l["event"] == "receive" && l["text"] == "sendir,1:1,1,38000,1,1,341,170,21\r\n")
                ours.push_back(l["emission"]);
        return !ours.empty() && ours.back() == "accepted";
    }));
    EXPECT_EQ(std::count(ours.begin(), ours.end(), "accepted"), 1);
    // This lower bound matters: with a single reception the busy check below would run over an
    // empty range and pass. The upper bound of four allows three refusals before the accepted one.
    EXPECT_GE(ours.size(), 2u) << "refused at least once";
    EXPECT_LE(ours.size(), 4u);
    EXPECT_TRUE(std::all_of(ours.begin(), ours.end() - 1, [](const std::string& e) { return e == "busy"; }));
}

// Devices that refuse, close or fail do not hold a walk: every step ends, the last one is sent
// and the press ends.
TEST(EngineFaults, RefusingOrClosingDevicesDoNotStallASequence) {
    // The devices fail in different ways: a closed port, a connection accepted and then closed, a
    // refused handshake, an HTTP 500, an answer 300 ms late. EventGhost has no fault and gets the
    // final step, so its reception proves that the walk reached its end.
    HomesimProcess home(json{
        {"devices",
         {{"gc-refusing", {{"kind", "globalcache"}, {"host", "127.0.0.37"}, {"faults", {{"refuse", "closed-port"}}}}},
          {"closing", {{"kind", "raw"}, {"faults", {{"refuse", "accept-and-close"}}}}},
          {"own-refusing", {{"kind", "openwebnet"}, {"handshake", "refuse"}}},
          {"broken", {{"kind", "http"}, {"faults", {{"httpStatus", 500}}}}},
          {"late", {{"kind", "http"}, {"faults", {{"delayMs", 300}}}}},
          {"absent", {{"kind", "http"}, {"faults", {{"refuse", "closed-port"}}}}},
          {"eventghost", {{"kind", "eventghost"}}}}}});
    ASSERT_TRUE(home.start());
    EngineOnQt panel;
    panel.engine.setDeviceList(Emetteur::DeviceList::GlobalCache, EngineOnQt::xml(
        "<L><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>127.0.0.37</AdresseIPDirecte></IRT></L>"));
    ProfileAddresses profile;
    profile.ServeurOWNIP = "127.0.0.1";
    profile.ServeurOWNPort = home.port("own-refusing");
    profile.EvntGhstIP = "127.0.0.1";
    profile.EvntGhstPort = home.port("eventghost");
    panel.engine.applyProfileAddresses(profile);

    const std::string steps =
        "<Sequences>"
        "<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,2,3</Cd_IR><Ps>10</Ps></Seq>"
        "<Seq><PltPr>4</PltPr><URL>127.0.0.1</URL><RS232Prt>{port:closing}</RS232Prt><RS232CR>2</RS232CR>"
        "<RS232Ncdng>0</RS232Ncdng><Cd_IR>PWR</Cd_IR><Ps>10</Ps></Seq>"
        "<Seq><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR><Ps>10</Ps></Seq>"
        "<Seq><PltPr>3</PltPr><Cd_IR>http://127.0.0.1:{port:broken}/on</Cd_IR><Ps>10</Ps></Seq>"
        "<Seq><PltPr>3</PltPr><Cd_IR>http://127.0.0.1:{port:absent}/on</Cd_IR><Ps>10</Ps></Seq>"
        "<Seq><PltPr>3</PltPr><Cd_IR>http://127.0.0.1:{port:late}/on</Cd_IR><Ps>10</Ps></Seq>"
        "<Seq><PltPr>28</PltPr><Cd_IR>done</Cd_IR><Ps>10</Ps></Seq>"
        "</Sequences>";
    // pugixml nodes are handles into their document, and the walk goes on after traiteSequence()
    // returns, so the document has to stay in scope until the wait below has ended.
    XmlDocument walk = EngineOnQt::xml(withPorts(steps, home));
    display::Element button;
    // Stands in for the pressed element; its alpha has to be back at 1 once the press has ended,
    // even though steps failed.
    panel.pressedElement.element = &button;
    panel.engine.EffetDown();
    panel.engine.traiteSequence(Sequence(walk->document_element()), Sequence(), "0");

    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return !panel.engine.bActionEnCours(); }));
    EXPECT_EQ(button.alpha(), 1);
    ASSERT_TRUE(home.waitForReceived("eventghost", 1));
    EXPECT_EQ(home.received("eventghost")[0]["text"], "done");
    EXPECT_EQ(home.received("late").size(), 1u); // the walk waited for the late answer
    // The status comes from the device's own log, which shows that the request arrived and was
    // answered with the error.
    EXPECT_EQ(home.received("broken")[0]["status"], 500);
    // The refusing gateway never opened its channel: the command is still waiting.
    EXPECT_EQ(EngineProbe::own(panel.engine).pendingCommand(), "*1*1*11##");
    for (const json& l : home.received("own-refusing")) EXPECT_NE(l["text"], "*1*1*11##");
}

// A relay pulse of 300 runs beside infrared steps for another unit. The first infrared step is
// followed by a pause of 300, so the second falls due just as the relay must open. An opening
// written to the wrong connection would reach tv and be missing from relay.
TEST(EngineRelay, PulseEndsOnItsUnitWhileAnotherUnitTakesTheInfraredConnection) {
    HomesimProcess home(json{{"devices",
                              {{"relay", {{"kind", "globalcache"}, {"host", "127.0.0.41"}}},
                               {"tv", {{"kind", "globalcache"}, {"host", "127.0.0.42"}}}}}});
    ASSERT_TRUE(home.start());
    EngineOnQt panel;
    panel.engine.setDeviceList(Emetteur::DeviceList::GlobalCache, EngineOnQt::xml(
        "<L><IRT><KIRTrans>1</KIRTrans><Type>21</Type><AdresseIPDirecte>127.0.0.41</AdresseIPDirecte>"
        "<AdresseModule>1</AdresseModule><AdresseConnecteur>2</AdresseConnecteur></IRT>"
        "<IRT><KIRTrans>2</KIRTrans><Type>7</Type><AdresseIPDirecte>127.0.0.42</AdresseIPDirecte>"
        "<AdresseModule>1</AdresseModule><AdresseConnecteur>1</AdresseConnecteur></IRT></L>"));
    // The second infrared step is due with the pulse end: both want the unit's connection at once.
    XmlDocument walk = EngineOnQt::xml(
        "<Sequences>"
        "<Seq><PltPr>21</PltPr><KMdlIR>1</KMdlIR><Cd_IR>300</Cd_IR><Ps>0</Ps></Seq>"
        "<Seq><PltPr>7</PltPr><KMdlIR>2</KMdlIR><Cd_IR>1,38000,1,1,20,20</Cd_IR><Ps>300</Ps></Seq>"
        "<Seq><PltPr>7</PltPr><KMdlIR>2</KMdlIR><Cd_IR>1,38000,1,1,30,30</Cd_IR><Ps>0</Ps></Seq>"
        "</Sequences>");
    panel.engine.EffetDown();
    panel.engine.traiteSequence(Sequence(walk->document_element()), Sequence(), "0");
    // The end of the walk alone does not show that the pulse has ended too, so idle() has to hold
    // as well.
    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return !panel.engine.bActionEnCours() && panel.engine.idle(); }));

    ASSERT_TRUE(home.waitForReceived("relay", 2));
    std::vector<json> relay = home.received("relay");
    EXPECT_EQ(relay[0]["text"], "setstate,1:2,1\r\n");
    EXPECT_EQ(relay[1]["text"], "setstate,1:2,0\r\n");
    // Asserted before the entry is read, so that a missing pulse stops the test with a dump of the
    // line instead of a comparison with null.
    ASSERT_TRUE(relay[1].contains("pulse")) << relay[1].dump();
    EXPECT_EQ(relay[1]["pulse"]["connector"], "1:2");
    // A pulse, not an instant release: closing and opening are two receptions, in that order
    // (their gap is the machine's, not the engine's, on a loaded machine).
    EXPECT_LE(relay[0]["time"].get<std::int64_t>(), relay[1]["time"].get<std::int64_t>());
    ASSERT_TRUE(home.waitForReceived("tv", 2));
    EXPECT_EQ(home.received("tv")[0]["text"], "sendir,1:1,1,38000,1,1,20,20\r\n");
    EXPECT_EQ(home.received("tv")[1]["text"], "sendir,1:1,1,38000,1,1,30,30\r\n");
}

// With a silent device only a timeout can end the step. A plain HTTP step and a Hue step meet such
// devices here, between two EventGhost steps that must both go out.
TEST(EngineFaults, AWalkGoesOnPastADeviceThatNeverAnswers) {
    HomesimProcess home(json{{"devices",
                              {{"mute", {{"kind", "http"}, {"faults", {{"silent", true}}}}},
                               {"mute-hue", {{"kind", "hue"}, {"user", "u"}, {"lights", json::object()},
                                             {"faults", {{"silent", true}}}}},
                               {"eventghost", {{"kind", "eventghost"}}}}}});
    ASSERT_TRUE(home.start());
    EngineOnQt panel;
    // Kept short so that even two timeouts in a row, 600 ms, stay far below the five seconds of
    // the wait.
    panel.engine.requestTimeoutMs = 300;
    panel.engine.setDeviceList(Emetteur::DeviceList::Hue, EngineOnQt::xml("<L><IRT><KIRTrans>5</KIRTrans><Type>26</Type><AdresseIP>127.0.0.1:" +
                                            std::to_string(home.port("mute-hue")) + "</AdresseIP><LIRTrans>u</LIRTrans></IRT></L>"));
    panel.engine.applyProfileAddresses(ProfileAddresses{.EvntGhstIP = "127.0.0.1", .EvntGhstPort = home.port("eventghost")});
    XmlDocument walk = EngineOnQt::xml(withPorts(
        "<Sequences>"
        "<Seq><PltPr>28</PltPr><Cd_IR>first</Cd_IR><Ps>0</Ps></Seq>"
        "<Seq><PltPr>3</PltPr><Cd_IR>http://127.0.0.1:{port:mute}/on</Cd_IR><Ps>0</Ps></Seq>"
        "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR><JSON>{\"on\":true}</JSON><Ps>0</Ps></Seq>"
        "<Seq><PltPr>28</PltPr><Cd_IR>third</Cd_IR><Ps>0</Ps></Seq>"
        "</Sequences>",
        home));
    display::Element button;
    panel.pressedElement.element = &button;
    panel.engine.EffetDown();
    panel.engine.traiteSequence(Sequence(walk->document_element()), Sequence(), "0");

    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return !panel.engine.bActionEnCours(); }));
    EXPECT_EQ(button.alpha(), 1);
    ASSERT_TRUE(home.waitForReceived("eventghost", 2));
    EXPECT_EQ(home.received("eventghost")[1]["text"], "third");
    // One reception on each silent device: a request that timed out is not sent again.
    EXPECT_EQ(home.received("mute").size(), 1u);
    EXPECT_EQ(home.received("mute-hue").size(), 1u);
}

// Gives each test a folder of its own, removed afterwards. The program receives the folder, not
// file names, for its device lists, so irtrans.xml, hue.xml and globalc.xml must keep these names;
// tests that send write an empty list for a family they do not use.
class SendTool : public ::testing::Test {
protected:
    static QString program() { return PeerProcess::built("tools/send/pupitre-send"); }

    // The QFile closes, and so flushes, when it goes out of scope, before the program reads the
    // file. Opening with WriteOnly truncates, which lets a test write record.xml again for a
    // second run.
    void write(const QString& name, const std::string& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(text));
    }

    QTemporaryDir folder;
};

// The opening is due only after the pulse length of 250, so the program has to stay alive that
// long; ending right after the first message would leave the relay closed.
TEST_F(SendTool, SendsARelayPulseAndWaitsForItsEnd) {
    HomesimProcess home(json{{"devices", {{"relay", {{"kind", "globalcache"}, {"host", "127.0.0.38"}}}}}});
    ASSERT_TRUE(home.start());
    write("profil.xml", "<Profil><KMembre>1</KMembre></Profil>");
    write("irtrans.xml", "<L/>");
    write("hue.xml", "<L/>");
    write("globalc.xml", "<L><IRT><KIRTrans>9</KIRTrans><Type>21</Type><AdresseIPDirecte>127.0.0.38</AdresseIPDirecte>"
                         "<AdresseModule>1</AdresseModule><AdresseConnecteur>3</AdresseConnecteur></IRT></L>");
    write("record.xml", "<Action><PltPr>21</PltPr><KMdlIR>9</KMdlIR><Cd_IR>250</Cd_IR></Action>");
    PeerProcess send(program(), {"--profile", folder.filePath("profil.xml"), "--devices", folder.path(), "--record",
                                 folder.filePath("record.xml")});
    EXPECT_EQ(send.run(std::chrono::seconds(20)), 0) << send.standardError().toStdString();
    ASSERT_TRUE(home.waitForReceived("relay", 2));
    std::vector<json> lines = home.received("relay");
    EXPECT_EQ(lines[0]["text"], "setstate,1:3,1\r\n");
    EXPECT_EQ(lines[1]["text"], "setstate,1:3,0\r\n");
    // Two receptions, closing then opening, and the tool waited for the second before ending.
    ASSERT_EQ(lines.size(), 2u);
    // Compares the order and no minimum gap, as the times are those of the receptions and a loaded
    // machine can bring them close together.
    EXPECT_LE(lines[0]["time"].get<std::int64_t>(), lines[1]["time"].get<std::int64_t>());
    EXPECT_TRUE(lines[1].contains("pulse")) << lines[1].dump();
}

// The gateway password of a run comes on standard input; the trace never shows it.
TEST_F(SendTool, ReadsTheGatewayPasswordFromStandardInput) {
    // One gateway serves both runs, so its log holds the frames of the wrong run followed by those
    // of the right one.
    HomesimProcess home(json{{"devices", {{"own", {{"kind", "openwebnet"}, {"password", "12345"}}}}}});
    ASSERT_TRUE(home.start());
    write("profil.xml", "<Profil><ServeurOWNIP>127.0.0.1</ServeurOWNIP><ServeurOWNPort>" +
                            std::to_string(home.port("own")) + "</ServeurOWNPort></Profil>");
    write("irtrans.xml", "<L/>");
    write("hue.xml", "<L/>");
    write("globalc.xml", "<L/>");
    write("record.xml", "<Action><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR></Action>");
    // The trace is switched on so that the searches for the password in standard error cover the
    // trace lines too.
    QStringList arguments{"--profile", folder.filePath("profil.xml"), "--devices", folder.path(),
                          "--record",  folder.filePath("record.xml"), "--trace", "--gateway-password-stdin"};

    PeerProcess wrong(program(), arguments);
    EXPECT_EQ(wrong.run(std::chrono::seconds(20), "54321\n"), 4) << "the step fails, nothing is left waiting";
    EXPECT_NE(wrong.standardError().indexOf("OpenWebNet: the gateway refused the password"), -1)
        << wrong.standardError().toStdString();
    EXPECT_EQ(wrong.standardError().indexOf("54321"), -1);

    PeerProcess right(program(), arguments);
    EXPECT_EQ(right.run(std::chrono::seconds(20), "12345\n"), 0) << right.standardError().toStdString();
    EXPECT_EQ(right.standardOutput(), "sent\n");
    EXPECT_EQ(right.standardError().indexOf("12345"), -1);
    std::vector<json> frames = home.received("own");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()["text"], "*1*1*11##");
    // The frames of both runs are counted together: exactly one command means that the refused run
    // sent none and the accepted run did not repeat it.
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const json& f) { return f["text"] == "*1*1*11##"; }), 1)
        << "only once, after the right code";
}

// One way for a send to fail. The test registers the simulated device under the name "device", so
// record and profile reach it through the marker {port:device}. The message is a part of the
// expected standard error, not the whole text.
struct FailedSendCase {
    const char* name;
    json device;
    std::string record;
    const char* message;
    // Last and with a default, so that cases whose command needs no address from the profile can
    // leave it out.
    std::string profile = "<Profil><KMembre>1</KMembre></Profil>";
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a case would be printed as raw bytes.
void PrintTo(const FailedSendCase& c, std::ostream* os) { *os << c.name; }

class SendToolFailure : public SendTool, public ::testing::WithParamInterface<FailedSendCase> {};

// A command the device refused is not reported as sent.
TEST_P(SendToolFailure, SaysWhatFailedAndExitsWithFour) {
    // A failure has three marks here: exit code 4, the reason on standard error, and no "sent" on
    // standard output.
    const FailedSendCase& c = GetParam();
    HomesimProcess home(json{{"devices", {{"device", c.device}}}});
    ASSERT_TRUE(home.start());
    // The markers can be filled only from the running home, which is why the cases carry them as
    // plain text.
    write("profil.xml", withPorts(c.profile, home));
    write("irtrans.xml", "<L/>");
    write("hue.xml", "<L/>");
    // Written for every case, though only RefusedGlobalCache sends to this unit.
    write("globalc.xml", "<L><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>127.0.0.39</AdresseIPDirecte>"
                         "<AdresseModule>1</AdresseModule><AdresseConnecteur>1</AdresseConnecteur></IRT></L>");
    write("record.xml", withPorts(c.record, home));
    PeerProcess send(program(), {"--profile", folder.filePath("profil.xml"), "--devices", folder.path(), "--record",
                                 folder.filePath("record.xml")});
    EXPECT_EQ(send.run(std::chrono::seconds(20)), 4) << send.standardError().toStdString();
    EXPECT_NE(send.standardError().indexOf(c.message), -1) << send.standardError().toStdString();
    EXPECT_EQ(send.standardOutput().indexOf("sent"), -1);
}

// Five of the eight cases refuse the connection; the others answer with an error, stay silent or
// close midway. ClosedMidCommand closes after 3 bytes while PWR01 alone has 5, so the connection
// works at first. NeverAnswered relies on the program's own timeout, which has to fire within the
// 20 seconds given to the run. The closing lambda turns the case name into the test name, so names
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Devices, SendToolFailure,
    ::testing::Values(
        FailedSendCase{"ErrorStatus", json{{"kind", "http"}, {"faults", {{"httpStatus", 500}}}},
                       "<A><PltPr>3</PltPr><Cd_IR>http://127.0.0.1:{port:device}/on</Cd_IR></A>",
                       "the command failed: HTTP status 500"},
        FailedSendCase{"Refused", json{{"kind", "jeedom"}, {"faults", {{"refuse", "closed-port"}}}},
                       "<A><PltPr>25</PltPr><Cd_IR>http://127.0.0.1:{port:device}/core</Cd_IR></A>",
                       "the command failed: connection refused"},
        FailedSendCase{"NeverAnswered", json{{"kind", "http"}, {"faults", {{"silent", true}}}},
                       "<A><PltPr>3</PltPr><URL>http://127.0.0.1:{port:device}</URL><Cd_IR>/on</Cd_IR></A>",
                       "the command failed: no data within the idle timeout"},
        FailedSendCase{"RefusedGlobalCache",
                       json{{"kind", "globalcache"}, {"host", "127.0.0.39"}, {"faults", {{"refuse", "closed-port"}}}},
                       "<A><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,341</Cd_IR></A>",
                       "connection to 127.0.0.39:4998 failed"},
        FailedSendCase{"RefusedSerialOverEthernet", json{{"kind", "raw"}, {"faults", {{"refuse", "closed-port"}}}},
                       "<A><PltPr>4</PltPr><URL>127.0.0.1</URL><RS232Prt>{port:device}</RS232Prt><RS232CR>0</RS232CR>"
                       "<RS232Ncdng>0</RS232Ncdng><Cd_IR>PWR01</Cd_IR></A>",
                       "failed: Connection refused; not sent: PWR01"},
        FailedSendCase{"RefusedUsbUirt", json{{"kind", "raw"}, {"faults", {{"refuse", "closed-port"}}}},
                       "<A><PltPr>0</PltPr><Cd_IR>0000 006D</Cd_IR><Rpttn>1</Rpttn></A>",
                       "failed: Connection refused; not sent: 0000 006D#1",
                       "<Profil><USBUIRT_IP>127.0.0.1</USBUIRT_IP><USBUIRT_Port>{port:device}</USBUIRT_Port></Profil>"},
        FailedSendCase{"RefusedOpenWebNet", json{{"kind", "openwebnet"}, {"faults", {{"refuse", "closed-port"}}}},
                       "<A><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR></A>", "OpenWebNet: connection failed",
                       "<Profil><ServeurOWNIP>127.0.0.1</ServeurOWNIP><ServeurOWNPort>{port:device}</ServeurOWNPort>"
                       "</Profil>"},
        FailedSendCase{"ClosedMidCommand", json{{"kind", "raw"}, {"faults", {{"closeAfterBytes", 3}}}},
                       "<A><PltPr>4</PltPr><URL>127.0.0.1</URL><RS232Prt>{port:device}</RS232Prt><RS232CR>0</RS232CR>"
                       "<RS232Ncdng>0</RS232Ncdng><Cd_IR>PWR01</Cd_IR></A>",
                       "closed the connection"}),
    [](const auto& info) { return info.param.name; });

// The HTTP client must not send a command again on its own when the device closes before it
// answers: a toggle or a "volume +5" would be applied twice.
TEST_F(SendTool, AnHttpDeviceThatClosesBeforeAnsweringReceivesTheCommandOnce) {
    // Closing after the first byte means that the request did reach the device but gets no answer,
    // the situation in which an HTTP client may try again by itself.
    HomesimProcess home(json{{"devices", {{"device", {{"kind", "raw"}, {"faults", {{"closeAfterBytes", 1}}}}}}}});
    ASSERT_TRUE(home.start());
    write("profil.xml", "<Profil><KMembre>1</KMembre></Profil>");
    write("irtrans.xml", "<L/>");
    write("hue.xml", "<L/>");
    write("globalc.xml", "<L/>");
    // A GET without a body and a PUT with one are both tried, since a client may treat them
    // differently when it decides on a repeat.
    for (const char* record :
         {"<A><PltPr>3</PltPr><Cd_IR>http://127.0.0.1:{port:device}/toggle</Cd_IR></A>",
          "<A><PltPr>3</PltPr><URL>http://127.0.0.1:{port:device}</URL><Cd_IR>/volume</Cd_IR>"
          "<HTTPJSN>{\"step\":5}</HTTPJSN><HTTPMTHDJSN>PUT</HTTPMTHDJSN></A>"}) {
        SCOPED_TRACE(record);
        // Both rounds use the same device, so the second starts from the count that the first
        // left.
        const std::size_t before = home.received("device").size();
        write("record.xml", withPorts(record, home));
        PeerProcess send(program(), {"--profile", folder.filePath("profil.xml"), "--devices", folder.path(),
                                     "--record", folder.filePath("record.xml")});
        EXPECT_EQ(send.run(std::chrono::seconds(20)), 4) << send.standardError().toStdString();
        EXPECT_NE(send.standardError().indexOf("connection closed by the server"), -1)
            << send.standardError().toStdString();
        ASSERT_TRUE(home.waitForReceived("device", before + 1));
        // The wait above is satisfied by the first request. A repeat would come a little later, so
        // the count is compared only after a pause.
        settle(std::chrono::milliseconds(300));
        EXPECT_EQ(home.received("device").size(), before + 1) << "the device received the request again";
    }
}

// Asking for help counts as success: the exit code is 0 and the text goes to standard output.
TEST_F(SendTool, HelpPrintsTheUsage) {
    PeerProcess send(program(), {"--help"});
    EXPECT_EQ(send.run(std::chrono::seconds(20)), 0);
    EXPECT_NE(send.standardOutput().indexOf("usage: pupitre-send"), -1) << send.standardOutput().toStdString();
}

// The unclosed element makes the profile malformed. The device lists and the record are not
// written at all, so the message also shows that the profile's error is reported rather than their
// absence. Exit code 2 keeps bad input apart from a failed send, which gives 4.
TEST_F(SendTool, UnreadableInputIsRefusedWithAMessage) {
    write("profil.xml", "<Profil>");
    PeerProcess send(program(), {"--profile", folder.filePath("profil.xml"), "--devices", folder.path(), "--record",
                                 folder.filePath("record.xml")});
    EXPECT_EQ(send.run(std::chrono::seconds(20)), 2);
    EXPECT_NE(send.standardError().indexOf("profil.xml: not an XML document"), -1) << send.standardError().toStdString();
}

} // namespace
} // namespace pupitre::test
