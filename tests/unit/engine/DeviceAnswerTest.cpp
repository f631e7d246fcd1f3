/*
 * Drives the engine with XML records against a scripted network and a hand-moved clock, and checks
 * what it sends when an HTTP answer times out, fails, or arrives after the user has moved on. The
 * fixture's platform holds the fake HTTP client, sockets, datagrams and loop. Requests are
 * numbered in the order they were sent, so answer(0, ...) settles the oldest one. The brightness
 * table at the end needs no engine: it calls the substitution directly with numbers.
 */
#include "EngineFixture.h"

#include "engine/drivers/BrightnessAdjustment.h"
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

// Devices that stay silent, answer late or fail: every step ends, and nothing is sent for a
// press the user has left.

struct SilentCase {
    const char* name;
    std::string step;
    std::size_t requests; // sent before the silence
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SilentCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SilentDevice : public EngineTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentDevice, EndsTheStepAfterTheTimeoutAndTheWalkGoesOn) {
    const SilentCase& c = GetParam();
    platform.httpImpl.timeOutOn(platform.loopImpl);
    std::vector<std::string> failures;
    engine.onFailure = [&](const std::string& why) { failures.push_back(why); };
    press();
    engine.traiteSequence(sequenceOf(sequences({c.step, udpStep("after")})), Sequence(), "0");
    ASSERT_EQ(platform.httpImpl.count(), c.requests);
    // The last request sent is the one left hanging. A row with 0 requests would make this index
    // wrap, so a row needs at least 1.
    EXPECT_EQ(platform.httpImpl.request(c.requests - 1).idleTimeoutMs, engine.requestTimeoutMs);

    // One millisecond short of the limit the step must still hold the walk; the next advance(1)
    // reaches it exactly, which pins the timeout from both sides.
    platform.loopImpl.advance(engine.requestTimeoutMs - 1);
    EXPECT_TRUE(datagramTexts().empty());
    EXPECT_TRUE(EngineProbe::stepUnderWay(engine));
    platform.loopImpl.advance(1);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"after"}));
    EXPECT_EQ(platform.httpImpl.count(), c.requests) << "a silent state read sends no command";
    EXPECT_EQ(platform.httpImpl.openCount(), 0u) << "the request and its connection are freed";
    EXPECT_EQ(failures, (std::vector<std::string>{ScriptedHttp::TimedOut}));
    platform.loopImpl.advance(0);
    EXPECT_TRUE(pressEnded());
}

// In the StateRead rows the placeholder together with URL_Ett makes the engine ask for the current
// level first. The one request counted is that question; the command would be the second and must
// not follow.
INSTANTIATE_TEST_SUITE_P(
    Drivers, SilentDevice,
    ::testing::Values(
        SilentCase{"HttpWithUrl", "<Seq><PltPr>3</PltPr><URL>http://10.0.0.20</URL><Cd_IR>/on</Cd_IR></Seq>", 1},
        SilentCase{"HttpPlain", "<Seq><PltPr>3</PltPr><Cd_IR>http://10.0.0.21/on</Cd_IR></Seq>", 1},
        SilentCase{"HttpStateRead",
                   "<Seq><PltPr>3</PltPr><URL_Prfx>http://10.0.0.22</URL_Prfx><Cd_IR>/set?l=QOR:ETAT1_Dim</Cd_IR>"
                   "<URL_Ett>/state</URL_Ett></Seq>",
                   1},
        SilentCase{"Jeedom", "<Seq><PltPr>25</PltPr><Cd_IR>http://10.0.0.25/core/api/jeeApi.php?id=3</Cd_IR></Seq>", 1},
        SilentCase{"JeedomStateRead",
                   "<Seq><PltPr>25</PltPr><URL_Prfx>http://10.0.0.25/j?id=3</URL_Prfx><Cd_IR>&amp;s=QOR:ETAT1_Dim</Cd_IR>"
                   "<URL_Ett>&amp;type=state</URL_Ett></Seq>",
                   1},
        SilentCase{"HueCommand",
                   "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR><JSON>{\"on\":true}</JSON></Seq>",
                   1},
        SilentCase{"HueStateRead",
                   "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR>"
                   "<JSON>{\"bri\":QOR:ETAT1_Bright}</JSON><URL_Ett>/lights/1</URL_Ett></Seq>",
                   1},
        SilentCase{"IRTrans", "<Seq><PltPr>6</PltPr><KMdlIR>4</KMdlIR><Kctn>9</Kctn></Seq>", 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, RequestsNoStepWaitsForEndToo) {
    // Six of these hung for ever would take every connection the client has for the controller.
    platform.httpImpl.timeOutOn(platform.loopImpl);
    std::vector<std::string> failures;
    engine.onFailure = [&](const std::string& why) { failures.push_back(why); };
    for (int i = 0; i < 6; ++i) engine.AV_Commande(sequenceOf("<Seq><PltPr>13</PltPr><Cmd>on</Cmd><AdrX10>A1</AdrX10></Seq>"));
    engine.AV_Commande(sequenceOf("<Seq><Vnc>1</Vnc><Cmprtmnt>2</Cmprtmnt><PltPr>28</PltPr>"
                                  "<Cd_IR>HTTP://10.0.0.41/go</Cd_IR></Seq>"));
    ASSERT_EQ(platform.httpImpl.count(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(platform.httpImpl.request(i).idleTimeoutMs, engine.requestTimeoutMs);
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 7u);
    // All seven were sent at the same clock time, so a single advance expires them together and
    // reports 6 + 1 failures.
    platform.loopImpl.advance(engine.requestTimeoutMs);
    EXPECT_EQ(EngineProbe::backgroundWork(engine), 0u);
    EXPECT_TRUE(engine.idle());
    EXPECT_EQ(failures.size(), 7u);
}

// The plain "ok" answer reports nothing, a status of 500 is turned into the text HTTP 500, and a
// connection error is passed on word for word. Each command adds one request, hence the indexes 0,
// 1 and 2.
TEST_F(EngineTest, StepOutcomeTellsFailures) {
    std::vector<std::string> failures;
    engine.onFailure = [&](const std::string& why) { failures.push_back(why); };
    const std::string command = "<Seq><PltPr>3</PltPr><URL>http://10.0.0.20</URL><Cd_IR>/on</Cd_IR></Seq>";
    engine.AV_Commande(sequenceOf(command));
    platform.httpImpl.answer(0, "ok");
    engine.AV_Commande(sequenceOf(command));
    platform.httpImpl.answer(1, "", 500);
    engine.AV_Commande(sequenceOf(command));
    platform.httpImpl.fail(2, "connection refused");
    EXPECT_EQ(failures, (std::vector<std::string>{"HTTP 500", "connection refused"}));
}

// Brightness answers that come after the user moved on.

const std::string HueDim = "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights/1/state</Cd_IR>"
                           "<JSON>{\"bri\":QOR:ETAT1_Dim}</JSON><URL_Ett>/lights/1</URL_Ett><URL_PsDm>50</URL_PsDm></Seq>";

// Were the answer still acted on, it would produce a second request with 200 - 50 = 150; a count
// that stays at 1 shows that it was dropped.
TEST_F(EngineTest, ALateBrightnessAnswerAfterANewPressSendsNothing) {
    press();
    engine.AV_Commande(sequenceOf(HueDim));
    ASSERT_EQ(platform.httpImpl.count(), 1u);
    engine.EffetUp();
    press(); // another button
    engine.AV_Commande(sequenceOf(udpStep("other")));
    platform.httpImpl.answer(0, "{\"state\":{\"bri\":200}}");
    EXPECT_EQ(platform.httpImpl.count(), 1u) << "no brightness command for the press the user has left";
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"other"}));
}

// Here the first walk is cut off without EffetUp, by a new press and a new sequence. Both its
// brightness command and its following step "old" have to die with it.
TEST_F(EngineTest, ALateBrightnessAnswerAfterANewWalkSendsNothing) {
    press();
    engine.traiteSequence(sequenceOf(sequences({HueDim, udpStep("old")})), Sequence(), "0");
    press();
    engine.traiteSequence(sequenceOf(sequences({udpStep("new", "500")})), Sequence(), "0");
    platform.httpImpl.answer(0, "{\"state\":{\"bri\":200}}");
    platform.loopImpl.advance(1000);
    EXPECT_EQ(platform.httpImpl.count(), 1u);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"new"}));
    EXPECT_TRUE(pressEnded());
}

// Counterpart of the two tests above: the same record and answer, with the press still current, do
// give a second request, with 200 - 50 = 150.
TEST_F(EngineTest, ABrightnessAnswerInTimeSendsTheCommand) {
    press();
    engine.AV_Commande(sequenceOf(HueDim));
    platform.httpImpl.answer(0, "{\"state\":{\"bri\":200}}");
    ASSERT_EQ(platform.httpImpl.count(), 2u);
    EXPECT_EQ(platform.httpImpl.request(1).body, "{\"bri\":150}");
}

struct BrightnessCase {
    const char* name;
    BrightnessAdjustment::Reading reading;
    const char* text;
    // value is the level read from the device; bright is added to it for QOR:ETAT1_Bright, dim
    // subtracted for QOR:ETAT1_Dim.
    double value, bright, dim;
    const char* result;
};

void PrintTo(const BrightnessCase& c, std::ostream* os) { *os << c.name; }

class BrightnessRange : public ::testing::TestWithParam<BrightnessCase> {};

// A Hue bridge refuses a brightness outside 1-254; other devices take what the rule gives.
TEST_P(BrightnessRange, Substitute) {
    const BrightnessCase& c = GetParam();
    EXPECT_EQ(BrightnessAdjustment::substitute(c.text, c.value, c.bright, c.dim, c.reading), c.result);
}

using R = BrightnessAdjustment::Reading;
// In the Hue rows 150 - 200 = -50 and 50 - 50 = 0 both become 1, 200 + 100 = 300 becomes 254, and
// 0 + 0 becomes 1. With Reading::Number nothing is clamped: 57 - 100 gives -43 and 250 + 10 gives
// 260.
INSTANTIATE_TEST_SUITE_P(
    Table, BrightnessRange,
    ::testing::Values(BrightnessCase{"HueDimBelowTheRange", R::HueState, "{\"bri\":QOR:ETAT1_Dim}", 150, 0, 200, "{\"bri\":1}"},
                      BrightnessCase{"HueDimToZero", R::HueState, "{\"bri\":QOR:ETAT1_Dim}", 50, 0, 50, "{\"bri\":1}"},
                      BrightnessCase{"HueDimWithin", R::HueState, "{\"bri\":QOR:ETAT1_Dim}", 254, 0, 50, "{\"bri\":204}"},
                      BrightnessCase{"HueBrightAboveTheRange", R::HueState, "{\"bri\":QOR:ETAT1_Bright}", 200, 100, 0,
                                     "{\"bri\":254}"},
                      BrightnessCase{"HueBrightToTheTop", R::HueState, "{\"bri\":QOR:ETAT1_Bright}", 204, 50, 0,
                                     "{\"bri\":254}"},
                      BrightnessCase{"HueBrightFromBelowTheRange", R::HueState, "{\"bri\":QOR:ETAT1_Bright}", 0, 0, 0,
                                     "{\"bri\":1}"},
                      BrightnessCase{"HttpDimIsUnbounded", R::Number, "/set?l=QOR:ETAT1_Dim", 57, 0, 100, "/set?l=-43"},
                      BrightnessCase{"HttpBrightIsUnbounded", R::Number, "/set?l=QOR:ETAT1_Bright", 250, 10, 0,
                                     "/set?l=260"}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, AnInfraredRecordNamingASerialUnitReachesNoInfraredUnit) {
    for (const char* code : {"7", "21"}) {
        SCOPED_TRACE(code);
        // Makes unit 1 the last infrared unit, the one a wrongly routed command would end up on.
        // The second pass has to connect again, since the first one ends disconnected.
        engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>first</Cd_IR></Seq>"));
        if (tcp(GCIR).state() != TcpConnection::State::Connected) tcp(GCIR).acceptConnection();
        std::size_t before = writes(GCIR).size();
        // Unit 2 is a serial-only unit.
        engine.AV_Commande(sequenceOf(std::string("<Seq><PltPr>") + code + "</PltPr><KMdlIR>2</KMdlIR><Cd_IR>1</Cd_IR></Seq>"));
        EXPECT_EQ(writes(GCIR).size(), before) << "nothing reaches the last infrared unit";
        // An empty host shows that the address of unit 1 was dropped, not just its connection.
        EXPECT_EQ(EngineProbe::gcIr(engine).curHost(), "");
        EXPECT_EQ(tcp(GCIR).state(), TcpConnection::State::Disconnected);
    }
}

} // namespace
} // namespace pupitre::test
