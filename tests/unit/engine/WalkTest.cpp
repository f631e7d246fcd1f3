/*
 * Drives the engine's walk through a sequence on a fake loop and network, and checks what goes
 * out, when, and when the press ends. A test usually calls press(), starts a walk or sends a lone
 * command, then moves the clock with advance() or answers a request by its index. As the tests
 * move the clock themselves, pauses are checked to the millisecond. Two tables cover sequence
 * order and late timers; the rest covers interrupted walks, late answers, the pressed element and
 * idle listeners.
 */
#include "EngineFixture.h"
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

struct WalkCase {
    const char* name;
    const char* appuiDomPrems;
    std::string av;  // "" for no sequence
    std::string dom; // "" for no sequence
    std::vector<std::string> sent;
};

// GoogleTest finds this through the type's namespace and prints the row's name instead of its
// bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkOrder : public EngineTest, public ::testing::WithParamInterface<WalkCase> {};

// Code "0" sends av then dom, "1" dom then av, and another code sends nothing. Every row must
// still end the press and leave no timer behind.
TEST_P(WalkOrder, SendsTheStepsInTheOrderOfAppuiDomPrems) {
    const WalkCase& c = GetParam();
    press();
    // Keeps "no sequence" apart from Empty, a parsed document without content, so the table can
    // try both forms of nothing.
    engine.traiteSequence(c.av.empty() ? Sequence() : sequenceOf(c.av), c.dom.empty() ? Sequence() : sequenceOf(c.dom),
                          c.appuiDomPrems);
    platform.loopImpl.advance(10'000);

    EXPECT_EQ(datagramTexts(), c.sent);
    EXPECT_TRUE(pressEnded());
    EXPECT_EQ(platform.loopImpl.activeTimers(), 0u);
}

const std::string AV = sequences({udpStep("a1"), udpStep("a2")});
const std::string DOM = sequences({udpStep("d1"), udpStep("d2")});
const std::string Empty = "<Sequences/>";
// Unlike Empty it has a child, though not a step. The walk passes over Empty to the other
// sequence, but stops at this one.
const std::string WithoutSteps = "<Sequences><Rien>x</Rien></Sequences>";

INSTANTIATE_TEST_SUITE_P(
    Table, WalkOrder,
    ::testing::Values(
        WalkCase{"AvFirst", "0", AV, DOM, {"a1", "a2", "d1", "d2"}},
        WalkCase{"DomFirst", "1", AV, DOM, {"d1", "d2", "a1", "a2"}},
        WalkCase{"AvFirstWithoutAv", "0", "", DOM, {"d1", "d2"}},
        WalkCase{"AvFirstWithEmptyAv", "0", Empty, DOM, {"d1", "d2"}},
        WalkCase{"AvFirstWithoutDom", "0", AV, "", {"a1", "a2"}},
        WalkCase{"DomFirstWithoutDom", "1", AV, Empty, {"a1", "a2"}},
        WalkCase{"DomFirstWithoutAv", "1", "", DOM, {"d1", "d2"}},
        WalkCase{"BothEmpty", "0", Empty, "", {}},
        WalkCase{"BothEmptyDomFirst", "1", "", Empty, {}},
        // A first sequence with content but no step ends the press before the second.
        WalkCase{"FirstSequenceWithoutSteps", "0", WithoutSteps, DOM, {}},
        WalkCase{"UnknownOrder", "2", AV, DOM, {}},
        WalkCase{"EmptyOrder", "", AV, DOM, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The press must end before traiteSequence returns, whatever the order code, since no loop turn
// follows that could end it.
TEST_F(EngineTest, NothingToWalkEndsThePressAtOnce) {
    for (const char* order : {"0", "1", "x"}) {
        press();
        engine.traiteSequence(sequenceOf(Empty), Sequence(), order);
        EXPECT_TRUE(pressEnded()) << order; // without any loop turn
    }
}

// The steps' pauses are 500, 0 and 1000 ms: s1 goes out at 0, s2 and s3 together at 500, and the
// press ends at 1500, because the last step's pause counts too.
TEST_F(EngineTest, PausesRunAfterEachStepEndedIncludingTheLast) {
    press();
    engine.traiteSequence(sequenceOf(sequences({udpStep("s1", "500"), udpStep("s2", "0"), udpStep("s3", "1000")})),
                          Sequence(), "0");
    auto& loop = platform.loopImpl;

    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"s1"})); // the first step goes out at once
    loop.advance(499);
    EXPECT_EQ(datagramTexts().size(), 1u);
    loop.advance(1); // 500 ms after the first ended; its pause of 0 lets the third follow at once
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_FALSE(pressEnded());
    EXPECT_EQ(button.alpha(), 0.5);
    loop.advance(999);
    EXPECT_FALSE(pressEnded());
    loop.advance(1);
    EXPECT_TRUE(pressEnded());
}

// The pause counts from the answer, not from the sending: asked at 0, answered at 300, with a 200
// ms pause, the next step goes out at 500.
TEST_F(EngineTest, PauseStartsWhenAWaitedAnswerArrives) {
    press();
    engine.initSequenceDOM(sequenceOf(sequences(
        {"<Seq><PltPr>3</PltPr><URL>http://10.0.0.2</URL><Cd_IR>/a</Cd_IR><Ps>200</Ps></Seq>", udpStep("next")})));
    auto& loop = platform.loopImpl;
    loop.advance(300);
    EXPECT_TRUE(datagramTexts().empty()); // still waiting for the answer
    platform.httpImpl.answer(0, "ok");
    loop.advance(199);
    EXPECT_TRUE(datagramTexts().empty());
    loop.advance(1);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"next"}));
}

// A failure ends the step as an answer would: its 100 ms pause runs, then the next step goes out.
TEST_F(EngineTest, FailedRequestEndsItsStepAndTheWalkGoesOn) {
    press();
    engine.traiteSequence(sequenceOf(sequences(
        {"<Seq><PltPr>6</PltPr><KMdlIR>4</KMdlIR><Ps>100</Ps></Seq>", udpStep("after")})), Sequence(), "0");
    platform.httpImpl.fail(0, "connection refused");
    platform.loopImpl.advance(100);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"after"}));
    platform.loopImpl.advance(0);
    EXPECT_TRUE(pressEnded());
}

// An answer counts only for the walk that asked. Otherwise the late one would end the new walk's
// HTTP step and send "new" before request 1 is answered.
TEST_F(EngineTest, LateAnswerOfAnEarlierWalkChangesNothing) {
    const std::string httpStep = "<Seq><PltPr>3</PltPr><URL>http://10.0.0.2</URL><Cd_IR>/a</Cd_IR><Ps>0</Ps></Seq>";
    press();
    engine.traiteSequence(sequenceOf(sequences({httpStep, udpStep("old")})), Sequence(), "0");
    ASSERT_EQ(platform.httpImpl.count(), 1u);

    // A press that starts anyway (a caller without the busy rule) starts a new walk.
    press();
    engine.traiteSequence(sequenceOf(sequences({httpStep, udpStep("new")})), Sequence(), "0");
    ASSERT_EQ(platform.httpImpl.count(), 2u);

    platform.httpImpl.answer(0, "late");
    platform.loopImpl.advance(1000);
    EXPECT_TRUE(datagramTexts().empty()); // the old answer neither ended the new step nor resumed the old walk
    EXPECT_TRUE(EngineProbe::stepUnderWay(engine));

    platform.httpImpl.answer(1, "ok");
    platform.loopImpl.advance(0);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"new"}));
}

// A surviving timer would send old2 at 1000 ms. The second walk is empty and sets no timer, so the
// cancel cannot rely on a new pause taking the old one's place.
TEST_F(EngineTest, NewWalkCancelsThePendingPauseOfTheOldOne) {
    press();
    engine.traiteSequence(sequenceOf(sequences({udpStep("old1", "1000"), udpStep("old2")})), Sequence(), "0");
    press();
    engine.traiteSequence(sequenceOf(Empty), Sequence(), "0"); // ends at once
    platform.loopImpl.advance(5000);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"old1"}));
}

// Steps go out at 0, 1000 and 2000; the layouts come at 500 and 1500, inside the pauses. A layout
// frees a press, except while a walk is running.
TEST_F(EngineTest, APageLayoutDuringAWalkKeepsThePressUntilTheWalkEnds) {
    press();
    engine.traiteSequence(sequenceOf(sequences({udpStep("on1", "1000"), udpStep("on2", "1000"), udpStep("on3")})),
                          Sequence(), "0");
    platform.loopImpl.advance(500);
    engine.pageLaidOut();
    EXPECT_TRUE(engine.bActionEnCours()) << "a new press would cut the walk";
    platform.loopImpl.advance(1000);
    engine.pageLaidOut();
    EXPECT_TRUE(engine.bActionEnCours());
    platform.loopImpl.advance(500);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"on1", "on2", "on3"}));
    EXPECT_TRUE(pressEnded());
    engine.EffetDown(); // a single command's press: a page layout frees it
    engine.pageLaidOut();
    EXPECT_FALSE(engine.bActionEnCours());
}

// The new press alone drops the old walk, with no new sequence started: neither its pause nor the
// walk itself may remain.
TEST_F(EngineTest, EffetDownDuringAPauseDoesNotReplayTheOldWalk) {
    // A power toggle followed by a long wait: the toggle must not go out a second time.
    press();
    engine.traiteSequence(sequenceOf(sequences({udpStep("toggle", "1000"), udpStep("input")})), Sequence(), "0");
    platform.loopImpl.advance(300);
    press();
    platform.loopImpl.advance(5000);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"toggle"}));
    EXPECT_FALSE(EngineProbe::pausePending(engine));
    EXPECT_FALSE(EngineProbe::walkRunning(engine));
}

struct DriftCase {
    const char* name;
    int lateMs;        // how late the loop runs the first pause's end
    int secondStepAt;  // when the second step goes out
    int thirdStepAt;   // when the third goes out: the second pause keeps its 1000 ms
};

void PrintTo(const DriftCase& c, std::ostream* os) { *os << c.name; }

class PauseDrift : public EngineTest, public ::testing::WithParamInterface<DriftCase> {};

// Lateness of up to 5 ms is taken off the next pause, so small delays do not add up: at 5 ms late
// the steps go out at 1005 and 2000, 995 ms apart. From 6 ms on, the next pause runs in full:
// 1006, then 2006. So a stall of 600 ms gives 1600, then 2600, and the device still gets its whole
// wait.
TEST_P(PauseDrift, APauseAbsorbsOnlyAFewMillisecondsOfLateness) {
    const DriftCase& c = GetParam();
    auto& loop = platform.loopImpl;
    const std::int64_t t0 = loop.nowMs();
    // Due with the first pause, and run before it: the loop is busy for lateMs.
    Timer busyLoop = loop.singleShot(1000, [&] { loop.setNow(loop.nowMs() + c.lateMs); });
    std::vector<std::int64_t> at;
    EngineProbe::gcIr(engine).onCommandSent = [&](const telnetEvent&) { at.push_back(loop.nowMs() - t0); };
    // Sent to open the connection beforehand, so that connecting does not delay the walk's first
    // step. Its own record is cleared below, before the walk starts.
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>open</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    at.clear();
    const std::string step = "<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>c</Cd_IR><Ps>1000</Ps></Seq>";
    press();
    engine.traiteSequence(sequenceOf(sequences({step, step, step})), Sequence(), "0");
    loop.advance(4000);
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, c.secondStepAt, c.thirdStepAt}));
}

INSTANTIATE_TEST_SUITE_P(Table, PauseDrift,
                         ::testing::Values(DriftCase{"OnTime", 0, 1000, 2000}, DriftCase{"ThreeMsLate", 3, 1003, 2000},
                                           DriftCase{"FiveMsLate", 5, 1005, 2000},
                                           DriftCase{"SixMsLate", 6, 1006, 2006},
                                           DriftCase{"BootWaitAfterABusyLoop", 600, 1600, 2600}),
                         [](const auto& info) { return info.param.name; });

// A lone command is not a walk: its 1000 ms pause is ignored, and the press lasts until EffetUp.
// Meanwhile envoiCommande sends the same command again.
TEST_F(EngineTest, SingleCommandEndsNoPressAndRunsNoPause) {
    press();
    engine.AV_Commande(sequenceOf(udpStep("single", "1000")));
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"single"}));
    EXPECT_EQ(platform.loopImpl.activeTimers(), 0u);
    EXPECT_TRUE(engine.bActionEnCours()); // the caller ends it on release

    engine.envoiCommande(); // repeat while held
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"single", "single"}));
    engine.EffetUp();
    EXPECT_TRUE(pressEnded());
}

TEST_F(EngineTest, AnswerToASingleCommandDoesNotStartAWalk) {
    press();
    engine.AV_Commande(sequenceOf("<Action><PltPr>3</PltPr><URL>http://10.0.0.2</URL><Cd_IR>/a</Cd_IR></Action>"));
    platform.httpImpl.answer(0, "ok");
    EXPECT_EQ(platform.loopImpl.activeTimers(), 0u);
    EXPECT_EQ(engine.iCptCommande(), -1);
}

// EffetUp restores the element that pressedElement holds at that moment, not the one EffetDown
// dimmed. With the element swapped in between, button therefore stays at 0.5.
TEST_F(EngineTest, EffetDownDimsAndEffetUpRestoresWhicheverElementIsPressed) {
    press();
    EXPECT_TRUE(engine.bActionEnCours());
    EXPECT_EQ(button.alpha(), 0.5);
    display::Element other;
    pressedElement.element = &other;
    other.setAlpha(0.5);
    engine.EffetUp();
    EXPECT_EQ(other.alpha(), 1);
    EXPECT_EQ(button.alpha(), 0.5);
    EXPECT_FALSE(engine.bActionEnCours());

    pressedElement.element = nullptr; // a walk with no press of its own
    engine.EffetDown();
    engine.EffetUp();
    EXPECT_FALSE(engine.bActionEnCours());
}

struct CounterCase {
    const char* appNTpDm;
    const char* app2TpDm;
    int before;
    int after;
};

// In these rows the counter is reset only when AppNTpDm is "2". With App2TpDm "0" it must have
// reached 2, so 1 stays 1 while 2 and 3 become 0; with "1", a count of 1 is already reset.
TEST_F(EngineTest, EffetUpResetsTheCounterOfCoupledSequenceActions) {
    const CounterCase cases[] = {
        {"2", "0", 1, 1}, {"2", "0", 2, 0}, {"2", "0", 3, 0}, {"2", "1", 1, 0},
        {"2", "1", 0, 0}, {"1", "1", 2, 2}, {"", "", 2, 2},
    };
    for (const auto& c : cases) {
        PressedButton coupled("<Action><AppNTpDm>" + std::string(c.appNTpDm) + "</AppNTpDm><App2TpDm>" +
                              c.app2TpDm + "</App2TpDm></Action>");
        coupled.counter = c.before;
        pressedElement.element = &coupled;
        engine.EffetDown();
        engine.EffetUp();
        EXPECT_EQ(coupled.counter, c.after) << c.appNTpDm << "/" << c.app2TpDm << " from " << c.before;
        EXPECT_EQ(coupled.alpha(), 1);
    }
}

TEST_F(EngineTest, DriverLabelsForTheLearningEditor) {
    const std::pair<const char*, const char*> labels[] = {
        {"3", "HTTP"}, {"4", "RS232 via Ethernet"}, {"6", "IRTrans"}, {"7", "Global Caché: IR"},
        {"20", "Global Caché: RS232"}, {"21", "Global Caché: CC"}, {"0", ""}, {"26", ""}, {"99", ""},
    };
    for (const auto& [code, label] : labels) EXPECT_EQ(Emetteur::getLibellePilotePar(code), label) << code;
}

// Listeners are told on a later loop turn, not inside the call that ends the press. Each is told
// once: every listen() adds exactly one to told, so earlier listeners are not called again.
TEST_F(EngineTest, IdleListenersWaitForTheEndOfAPressOrAWalkWithoutWork) {
    auto& loop = platform.loopImpl;
    int told = 0;
    auto listen = [&] { engine.whenIdle([&] { ++told; }); };
    // A press held with nothing walked yet: the listener waits and the loop has nothing to do.
    press();
    listen();
    EXPECT_TRUE(loop.settle());
    EXPECT_EQ(told, 0);
    engine.EffetUp();
    EXPECT_EQ(told, 0) << "told on a later turn";
    EXPECT_TRUE(loop.settle());
    EXPECT_EQ(told, 1);
    // A walk without a press: told after its last pause.
    engine.traiteSequence(sequenceOf(sequences({udpStep("a", "500")})), Sequence(), "0");
    listen();
    loop.advance(499);
    EXPECT_EQ(told, 1);
    loop.advance(1);
    EXPECT_EQ(told, 2);
    // A page layout that frees a press.
    press();
    listen();
    EXPECT_TRUE(loop.settle());
    engine.pageLaidOut();
    EXPECT_TRUE(loop.settle());
    EXPECT_EQ(told, 3);
    // Idle already: the next turn.
    listen();
    EXPECT_TRUE(loop.settle());
    EXPECT_EQ(told, 4);
}

} // namespace
} // namespace pupitre::test
