// A Global Caché unit that answers "busyIR" to the engine's own "sendir": the same line goes out
// again after "completeir" for that connector or after 150 ms, at most three times, beside the
// walk.
#include "EngineFixture.h"

#include "engine/connections/GlobalCacheAnswer.h"

#include <algorithm>
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

constexpr const char* Code = "sendir,1:3,1,38000,1,1,341,170,21\r\n";

// One thing the unit does: an answer line, or "+N" for N ms of its silence; then how many times
// the engine has written the code so far.
struct Beat {
    std::string unit;
    std::size_t written;
};

struct BusyCase {
    const char* name;
    std::vector<Beat> beats;
    const char* traced; // a trace text the case must show, or nullptr
    bool givenUp = false; // the code is told as a failure
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyInfrared : public EngineTest, public ::testing::WithParamInterface<BusyCase> {
protected:
    BusyInfrared() {
        engine.bTrace = true;
        engine.traceWriter().console = [this](const std::string& line) { trace.push_back(line); };
        engine.onFailure = [this](const std::string& what) { failures.push_back(what); };
    }
    std::size_t codesWritten() { return std::size_t(std::count(writes(GCIR).begin(), writes(GCIR).end(), Code)); }
    bool traced(const std::string& part) const {
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> trace;
    std::vector<std::string> failures;
};

TEST_P(BusyInfrared, SendsTheCodeAgainAtMostThreeTimesBesideTheWalk) {
    const BusyCase& c = GetParam();
    press();
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,341,170,21</Cd_IR></Seq>"));
    playPeers();
    ASSERT_EQ(codesWritten(), 1u);
    EXPECT_FALSE(EngineProbe::stepUnderWay(engine)); // the walk never waits for the unit's answer
    for (const Beat& beat : c.beats) {
        if (beat.unit[0] == '+') platform.loopImpl.advance(std::stoi(beat.unit.substr(1)));
        else tcp(GCIR).receive(beat.unit);
        EXPECT_EQ(codesWritten(), beat.written) << "after " << shown(beat.unit);
    }
    platform.loopImpl.advance(10'000);
    EXPECT_EQ(codesWritten(), c.beats.empty() ? 1u : c.beats.back().written) << "nothing more later";
    EXPECT_TRUE(engine.idle());
    if (c.traced) {
        EXPECT_TRUE(traced(c.traced)) << c.traced;
    }
    ASSERT_EQ(failures.size(), c.givenUp ? 1u : 0u);
    if (c.givenUp) {
        EXPECT_NE(failures[0].find(c.traced), std::string::npos) << failures[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Unit, BusyInfrared,
    ::testing::Values(
        BusyCase{"CompleteirFirst",
                 {{"busyIR,1:3,1\r", 1}, {"+100", 1}, {"completeir,1:3,1\r", 2}, {"completeir,1:3,1\r", 2}},
                 "busyIR: 1:3 of 10.0.0.7 sent again (1 of 3)"},
        BusyCase{"TimeoutFirst", {{"busyIR,1:3,1\r", 1}, {"+149", 1}, {"+1", 2}, {"completeir,1:3,1\r", 2}}, nullptr},
        // Lines may come joined or split; another connector's completion does not free this one.
        BusyCase{"SplitLinesAndOtherConnectors",
                 {{"busy", 1}, {"IR,1:3,1\rcompleteir,1:1,4\r", 1}, {"+150", 2}, {"completeir,1:3,1\r", 2}},
                 nullptr},
        BusyCase{"ThreeRefusals",
                 {{"busyIR,1:3,1\r", 1},
                  {"+150", 2},
                  {"busyIR,1:3,1\r", 2},
                  {"+150", 3},
                  {"busyIR,1:3,1\r", 3},
                  {"+150", 4},
                  {"busyIR,1:3,1\r", 4}},
                 "busyIR: 1:3 of 10.0.0.7 still busy after the code was sent again 3 times", true},
        BusyCase{"CompletedCodeIsNotSentAgain", {{"completeir,1:3,1\r", 1}, {"busyIR,1:3,1\r", 1}}, nullptr},
        BusyCase{"ErrorIsTracedWithItsMeaning",
                 {{"ERR_1:3,014\r", 1}, {"busyIR,1:3,1\r", 1}},
                 "Global Caché 10.0.0.7: ERR_1:3,014: blaster command sent to a non-blaster connector", true},
        BusyCase{"SilentUnit", {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlobalCacheAnswer, ReadsTheUnitsAnswersAndErrorMeanings) {
    using Kind = GlobalCacheAnswer::Kind;
    const std::tuple<const char*, Kind, const char*, const char*> lines[] = {
        {"completeir,1:3,7", Kind::CompleteIr, "1:3", ""},
        {"busyIR,2:1,1", Kind::BusyIr, "2:1", ""},
        {"ERR_1:3,014", Kind::Error, "1:3", "014"},
        {"ERR 001", Kind::Error, "", "001"},
        {"IR Learner Enabled", Kind::Other, "", ""},
    };
    for (const auto& [line, kind, connector, code] : lines) {
        GlobalCacheAnswer answer = GlobalCacheAnswer::read(line);
        EXPECT_EQ(answer.kind, kind) << line;
        EXPECT_EQ(answer.connector, connector) << line;
        EXPECT_EQ(answer.errorCode, code) << line;
    }
    EXPECT_EQ(GlobalCacheAnswer::errorMeaning("001"), "invalid command, command not found");
    EXPECT_EQ(GlobalCacheAnswer::errorMeaning("027"), "settings are locked");
    EXPECT_EQ(GlobalCacheAnswer::errorMeaning("999"), "unknown error");
    EXPECT_EQ(GlobalCacheAnswer::errorMeaning(""), "unknown error");
    EXPECT_EQ(GlobalCacheAnswer::sendirConnector("sendir,1:3,1,38000"), "1:3");
    EXPECT_FALSE(GlobalCacheAnswer::sendirConnector("setstate,1:3,1"));
}

// While a refused code waits, the engine is not idle; a walk on to another unit does not send
// the code there: it goes to its own unit.
TEST_F(EngineTest, RefusedCodeGoesBackToItsOwnUnit) {
    press();
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>1,38000,1,1,5</Cd_IR></Seq>"));
    playPeers();
    tcp(GCIR).receive("busyIR,1:3,1\r");
    EXPECT_FALSE(engine.idle());
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>8</KMdlIR><Cd_IR>1,38000,1,1,6</Cd_IR></Seq>"));
    playPeers();
    EXPECT_EQ(tcp(GCIR).log()->host, "10.0.0.18");
    std::size_t before = platform.tcpConnections.size();
    platform.loopImpl.advance(150);
    ASSERT_EQ(platform.tcpConnections.size(), before + 1); // a connection of its own to 10.0.0.7
    ScriptedTcp& own = platform.tcp(before);
    EXPECT_EQ(own.log()->host, "10.0.0.7");
    own.acceptConnection();
    EXPECT_EQ(own.log()->writes, (std::vector<std::string>{"sendir,1:3,1,38000,1,1,5\r\n"}));
    platform.loopImpl.advance(0);
    EXPECT_TRUE(engine.idle());
}

} // namespace
} // namespace pupitre::test
