#include "MenuFixture.h"
#include "engine/Emetteur.h"
#include "menus/mcSequencesAV.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

std::string counts(const std::string& activity, std::initializer_list<std::pair<int, int>> byType) {
    std::string xml = "<Sequences KThmtq=\"" + activity + "\">";
    for (auto [type, count] : byType)
        xml += "<NbActionSeq" + std::to_string(type) + ">" + std::to_string(count) + "</NbActionSeq" + std::to_string(type) + ">";
    return xml + "</Sequences>";
}

std::string coupling(const std::string& activity, const std::string& type, const std::string& av,
                     const std::string& dom = "", const std::string& domFirst = "0") {
    std::string xml = "<Couplage KThmtq=\"" + activity + "\" TpSq=\"" + type + "\"><CplgAVD>" + (dom.empty() ? "0" : "1") +
                      "</CplgAVD><App1DmPrms>" + domFirst + "</App1DmPrms><Sequences>" + av + "</Sequences>";
    if (!dom.empty()) xml += "<Sequences>" + dom + "</Sequences>";
    return xml + "</Couplage>";
}

} // namespace

// Activities P ("10"), Q ("20") and R ("30") of room 1, read from the local store.
class MasterSequences : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        terminal("<MenuAV>3</MenuAV><MenuDom>3</MenuDom>");
        localMode();
        roomsOf({"1"});
        localFile("ExisteMasterSeqAV_1.xml",
                  "<Liste>" + counts("10", {{1, 0}, {2, 0}, {3, 2}, {4, 1}, {5, 1}, {6, 3}, {7, 0}}) +
                      counts("20", {{1, 2}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 0}, {7, 0}}) +
                      counts("30", {{3, 0}, {5, 1}}) + "</Liste>");
        localFile("masterSeqAV_1.xml",
                  "<Liste>" + coupling("10", "3", command("P3a", 500) + command("P3b")) +
                      coupling("10", "4", command("P4a")) +
                      coupling("10", "6", command("P6a", 500) + command("P6b", 500) + command("P6c")) +
                      coupling("10", "5", command("P5a")) + coupling("20", "3", command("Q3a")) +
                      coupling("20", "5", command("Q5a", 300) + command("Q5b")) + coupling("20", "4", command("Q4a")) +
                      coupling("30", "5", command("R5a")) + "</Liste>");
        showHome();
    }
    mcSequencesAV& bar() { return *dynamic_cast<mcSequencesAV*>(app.root->clipSequencesAV.get()); }
    // What the home screen does when its theme answer names the activity.
    void openActivity(const std::string& theme) {
        app.globals.setOldKThematique(app.globals.KThematique());
        app.globals.setKThematique(theme);
        app.root->gotoEtat(RootState::PrepareTelco);
        platform.loopImpl.runPending();
    }
    void goHome() {
        app.root->gotoAccueil();
        platform.loopImpl.runPending();
    }
    // Against the service: the test answers each request when it wants.
    void online() {
        app.globals.setCfgLocale("0");
        app.globals.setSiteURL("http://svc/app/");
    }
    // Opens an activity online and answers its summary.
    void openOnline(const std::string& theme, std::initializer_list<std::pair<int, int>> byType) {
        openActivity(theme);
        reply("fExisteMasterSeqAV", "<L>" + counts(theme, byType) + "</L>");
    }
    bool requested(const std::string& urlPart) const {
        for (const std::string& url : platform.httpImpl.urls())
            if (url.find(urlPart) != std::string::npos) return true;
        return false;
    }
};

struct AutomaticCase {
    const char* name;
    std::vector<const char*> steps; // an activity key, "home", or "busy" (a press holds the engine)
    std::vector<std::string> sent;
};

class AutomaticSequences : public MasterSequences, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(AutomaticSequences, RunWholeInOrder) {
    for (const char* step : GetParam().steps) {
        std::string s = step;
        if (s == "home") goHome();
        else if (s == "busy") app.emetteur.EffetDown();
        else openActivity(s);
        runEngine();
    }
    EXPECT_EQ(sent(), GetParam().sent);
    EXPECT_FALSE(bar().sequencesPending());
}

INSTANTIATE_TEST_SUITE_P(
    MasterSequences, AutomaticSequences,
    ::testing::Values(
        AutomaticCase{"FromHomeTheStartSequence", {"10"}, {"P3a", "P3b"}},
        AutomaticCase{"FromHomeOnlyTheStartSequenceCounts", {"30"}, {}},
        AutomaticCase{"HomeAgainTheEndSequence", {"10", "home"}, {"P3a", "P3b", "P4a"}},
        // The partial start of Q reaches the engine only once P's partial end has been sent whole.
        AutomaticCase{"SwitchEndsTheOldActivityWholeThenStartsTheNewOne",
                      {"10", "20"},
                      {"P3a", "P3b", "P6a", "P6b", "P6c", "Q5a", "Q5b"}},
        AutomaticCase{"SwitchFromAnActivityWithoutEndSequence", {"20", "10"}, {"Q3a", "P5a"}},
        AutomaticCase{"TheActivityShownOpenedAgainIsNoSwitch", {"10", "10"}, {"P3a", "P3b"}},
        AutomaticCase{"NothingWhileTheEngineIsBusy", {"busy", "10", "home"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterSequences, AStartSequenceHandedDuringTheEndSequenceWaitsForIt) {
    openActivity("10");
    runEngine();
    platform.udpImpl.sent.clear();
    openActivity("20");
    // The end sequence's first step is out and its pause runs; the start sequence has been read.
    platform.loopImpl.advance(100);
    EXPECT_EQ(sent(), (std::vector<std::string>{"P6a"}));
    EXPECT_TRUE(bar().sequencesPending());
    platform.loopImpl.advance(500);
    EXPECT_EQ(sent(), (std::vector<std::string>{"P6a", "P6b"}));
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"P6a", "P6b", "P6c", "Q5a", "Q5b"}));
}

TEST_F(MasterSequences, TheActivityShownOpenedAgainDuringItsSwitchKeepsItsStartSequence) {
    openActivity("10");
    runEngine();
    platform.udpImpl.sent.clear();
    openActivity("20");
    platform.loopImpl.advance(100);
    ASSERT_EQ(sent(), (std::vector<std::string>{"P6a"}));
    openActivity("20");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"P6a", "P6b", "P6c", "Q5a", "Q5b"}));
}

TEST_F(MasterSequences, GoingHomeDuringASwitchDropsTheWaitingStart) {
    openActivity("10");
    runEngine();
    platform.udpImpl.sent.clear();
    openActivity("20");
    platform.loopImpl.advance(100);
    goHome();
    runEngine();
    std::vector<std::string> codes = sent();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "Q5a"), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "Q4a"), 1);
}

TEST_F(MasterSequences, ACoupledSequenceRunsTheHomeAutomationSequenceFirstWhenAsked) {
    localFile("masterSeqAV_1.xml", "<Liste>" + coupling("10", "3", command("AV1") + command("AV2"), command("DOM1"), "1") +
                                       coupling("20", "3", command("AV3"), command("DOM2"), "0") +
                                       coupling("30", "5", command("AV4"), command("DOM3"), "") + "</Liste>");
    openActivity("10");
    runEngine();
    goHome();
    runEngine();
    openActivity("20");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"DOM1", "AV1", "AV2", "AV3", "DOM2"}));
}

TEST_F(MasterSequences, TheSummaryShowsTheUserSequenceButtons) {
    struct Case {
        const char* summary;
        bool one, two, seven;
    } cases[] = {
        {"<NbActionSeq1>2</NbActionSeq1><NbActionSeq2>0</NbActionSeq2><NbActionSeq7>0</NbActionSeq7>", true, false, false},
        // A missing count shows its button.
        {"<NbActionSeq1>0</NbActionSeq1><NbActionSeq7>1</NbActionSeq7>", false, true, true},
        {"<NbActionSeq1>0</NbActionSeq1><NbActionSeq2>0</NbActionSeq2><NbActionSeq7>0</NbActionSeq7>", false, false, false},
    };
    for (const Case& c : cases) {
        localFile("ExisteMasterSeqAV_1.xml", std::string("<L><Sequences KThmtq=\"10\">") + c.summary +
                                                 "<NbActionSeq3>0</NbActionSeq3></Sequences></L>");
        openActivity("10");
        EXPECT_EQ(bar().mcBtnSequence1->visible(), c.one) << c.summary;
        EXPECT_EQ(bar().mcBtnSequence2->visible(), c.two) << c.summary;
        EXPECT_EQ(bar().mcBtnSequence7->visible(), c.seven) << c.summary;
        goHome();
        EXPECT_FALSE(bar().mcBtnSequence1->visible() || bar().mcBtnSequence2->visible() || bar().mcBtnSequence7->visible());
    }
    // Sequence 3 ("7") covers sequence 1.
    EXPECT_EQ(bar().mcBtnSequence7->x(), bar().mcBtnSequence1->x());
    EXPECT_EQ(bar().mcBtnSequence7->y(), bar().mcBtnSequence1->y());
    EXPECT_GT(*bar().childIndex(bar().mcBtnSequence7), *bar().childIndex(bar().mcBtnSequence1));
}

TEST_F(MasterSequences, AUserSequencePressHoldsTheEngineUntilItsEnd) {
    localFile("masterSeqAV_1.xml", "<Liste>" + coupling("20", "1", command("U1", 400) + command("U2")) + "</Liste>");
    openActivity("20");
    runEngine();
    ASSERT_TRUE(bar().mcBtnSequence1->visible());
    press("mcRacine/clipSequencesAV/mcBtnSequence1");
    EXPECT_TRUE(app.emetteur.bActionEnCours());
    EXPECT_EQ(bar().mcBtnSequence1->alpha(), 0.5);
    releaseAt("mcRacine/clipSequencesAV/mcBtnSequence1");
    platform.loopImpl.advance(100);
    EXPECT_EQ(sent(), (std::vector<std::string>{"U1"}));
    EXPECT_TRUE(app.emetteur.bActionEnCours());
    // A press while the engine is busy is ignored: the walk under way is neither cut nor begun again.
    tap("mcRacine/clipSequencesAV/mcBtnSequence1");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"U1", "U2"}));
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(bar().mcBtnSequence1->alpha(), 1);
}

TEST_F(MasterSequences, AUserPressThatFindsNothingReleasesTheEngine) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no coupling of that type", [] {}},
        {"the document cannot be read", [this] { platform.storageImpl.remove("masterSeqAV_1.xml"); }},
    };
    openActivity("20");
    runEngine();
    for (const Case& c : cases) {
        c.arrange();
        tap("mcRacine/clipSequencesAV/mcBtnSequence1");
        runEngine();
        EXPECT_FALSE(app.emetteur.bActionEnCours()) << c.name;
        EXPECT_EQ(bar().mcBtnSequence1->alpha(), 1) << c.name;
    }
}

TEST_F(MasterSequences, OnlineRequestsNameTheActivityAndTheType) {
    app.globals.setCfgLocale("0");
    app.globals.setSiteURL("http://svc/app/");
    openActivity("20");
    std::string summary = openUrl("fExisteMasterSeqAV");
    EXPECT_EQ(summary.rfind("http://svc/app/Sequence.php?Cmde=fExisteMasterSeqAV&KMembre=12", 0), 0u) << summary;
    EXPECT_NE(summary.find("&KThematique=20&var="), std::string::npos) << summary;
    reply("fExisteMasterSeqAV", "<L>" + counts("20", {{3, 1}}) + "</L>");
    EXPECT_NE(openUrl("fMasterSeqAV").find("&KThematique=20&TypeSeq=3&var="), std::string::npos);
}

TEST_F(MasterSequences, AMsgOrFailedSummaryLeavesTheButtonsAndRunsNothing) {
    openActivity("20");
    runEngine();
    ASSERT_TRUE(bar().mcBtnSequence1->visible());
    platform.udpImpl.sent.clear();
    goHome();
    runEngine();
    platform.udpImpl.sent.clear();
    // A refused summary: its message, the buttons as they were, no automatic sequence.
    localFile("ExisteMasterSeqAV_1.xml", "<R><Msg>MsgErrListe</Msg></R>");
    bar().mcBtnSequence1->setVisible(true);
    openActivity("10");
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Liste refusée");
    runEngine();
    EXPECT_TRUE(bar().mcBtnSequence1->visible());
    EXPECT_TRUE(sent().empty());
    // A summary that cannot be read changes nothing either.
    goHome();
    runEngine();
    platform.udpImpl.sent.clear();
    platform.storageImpl.remove("ExisteMasterSeqAV_1.xml");
    bar().mcBtnSequence2->setVisible(true);
    openActivity("20");
    runEngine();
    EXPECT_TRUE(bar().mcBtnSequence2->visible());
    EXPECT_TRUE(sent().empty());
}

TEST_F(MasterSequences, AStartSequenceWaitingForAHeldEngineCostsNothing) {
    online();
    openOnline("10", {{1, 0}, {3, 0}, {6, 1}});
    openOnline("20", {{1, 1}, {2, 0}, {5, 1}, {7, 0}});
    reply("TypeSeq=6", "<L>" + coupling("10", "6", command("P6a")) + "</L>");
    runEngine();
    ASSERT_EQ(sent(), (std::vector<std::string>{"P6a"}));
    // A user sequence's press holds the engine while its request is out; the start sequence
    // arrives meanwhile and waits for the engine without any work on the loop.
    press("mcRacine/clipSequencesAV/mcBtnSequence1");
    ASSERT_TRUE(app.emetteur.bActionEnCours());
    ASSERT_TRUE(platform.httpImpl.answer("TypeSeq=5", "<L>" + coupling("20", "5", command("Q5a")) + "</L>"));
    ASSERT_TRUE(platform.loopImpl.settle()) << "the waiting start sequence keeps posting itself";
    EXPECT_EQ(sent(), (std::vector<std::string>{"P6a"}));
    // The press finds nothing to send and ends: the engine is idle and the start sequence goes.
    reply("TypeSeq=1", "<L/>");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"P6a", "Q5a"}));
    EXPECT_FALSE(bar().sequencesPending());
}

TEST_F(MasterSequences, ALateEndSequenceAnswerNeverCutsTheWayHome) {
    online();
    for (bool endSequenceFirst : {false, true}) {
        SCOPED_TRACE(endSequenceFirst ? "the old end sequence answers first" : "the way home answers first");
        platform.httpImpl.clear();
        platform.udpImpl.sent.clear();
        openOnline("10", {{3, 0}, {6, 1}});
        openOnline("20", {{4, 1}, {5, 1}});
        ASSERT_TRUE(open("TypeSeq=6"));
        // Home while P's end sequence is still asked for: Q's end sequence is asked for too.
        goHome();
        ASSERT_TRUE(open("KThematique=20&TypeSeq=4"));
        const std::string end = "<L>" + coupling("10", "6", command("P6a")) + "</L>";
        if (endSequenceFirst) reply("TypeSeq=6", end);
        reply("TypeSeq=4", "<L>" + coupling("20", "4", command("Q4a", 500) + command("Q4b")) + "</L>");
        platform.loopImpl.advance(100);
        if (!endSequenceFirst) reply("TypeSeq=6", end);
        runEngine();
        EXPECT_EQ(sent(), (std::vector<std::string>{"Q4a", "Q4b"}));
        EXPECT_FALSE(requested("TypeSeq=5"));
        EXPECT_FALSE(bar().sequencesPending());
    }
}

TEST_F(MasterSequences, AUserPressEndsWhenTheUserMovesOnBeforeItsAnswer) {
    struct Case {
        const char* name;
        std::function<void()> moveOn;
    } cases[] = {
        {"home", [this] { goHome(); }},
        {"the bar removed", [this] {
             app.root->gotoEtat(RootState::Connexion);
             platform.loopImpl.runPending();
             ASSERT_EQ(app.root->clipSequencesAV.get(), nullptr);
         }},
    };
    online();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showHome();
        openOnline("20", {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {7, 0}});
        press("mcRacine/clipSequencesAV/mcBtnSequence1");
        releaseAt("mcRacine/clipSequencesAV/mcBtnSequence1");
        ASSERT_TRUE(app.emetteur.bActionEnCours());
        c.moveOn();
        if (open("TypeSeq=1")) reply("TypeSeq=1", "<L>" + coupling("20", "1", command("U1")) + "</L>");
        runEngine();
        EXPECT_FALSE(app.emetteur.bActionEnCours());
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(MasterSequences, TheStartSequenceFollowsOnlyAnAnsweredEndSequenceRequest) {
    struct Case {
        const char* name;
        bool fails;
        std::vector<std::string> sent;
    } cases[] = {
        // The user opened the new activity, but nothing is sent on a failed request: the start
        // sequence would run on devices the end sequence has not been able to set.
        {"a failed request", true, {}},
        {"an answer without that coupling", false, {"Q5a"}},
    };
    online();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.httpImpl.clear();
        platform.udpImpl.sent.clear();
        goHome();
        openOnline("10", {{3, 0}, {4, 0}, {6, 1}});
        openOnline("20", {{4, 0}, {5, 1}});
        if (c.fails) ASSERT_TRUE(platform.httpImpl.fail("TypeSeq=6"));
        else reply("TypeSeq=6", "<L/>");
        platform.loopImpl.runPending();
        if (open("TypeSeq=5")) reply("TypeSeq=5", "<L>" + coupling("20", "5", command("Q5a")) + "</L>");
        runEngine();
        EXPECT_EQ(requested("TypeSeq=5"), !c.fails);
        EXPECT_EQ(sent(), c.sent);
    }
}

// A user sequence of the menu bar whose commands fail goes on to its end and then says how many
// failed.
TEST_F(MasterSequences, AUserSequenceCountsItsFailedCommands) {
    addCatalogue({{"MsgEchecCommandes", "{n} commandes sans réponse"}});
    std::string failing;
    for (const char* step : {"a", "b", "c"})
        failing += std::string("<Seq><PltPr>3</PltPr><Cd_IR>http://10.0.0.32/") + step + "</Cd_IR><Ps>100</Ps></Seq>";
    localFile("masterSeqAV_1.xml", "<Liste>" + coupling("20", "1", failing) + "</Liste>");
    openActivity("20");
    runEngine();
    press("mcRacine/clipSequencesAV/mcBtnSequence1");
    releaseAt("mcRacine/clipSequencesAV/mcBtnSequence1");
    for (int i = 0; i < 3; ++i) {
        int open = platform.httpImpl.findOpen("10.0.0.32");
        ASSERT_GE(open, 0) << "step " << i << " was sent";
        platform.httpImpl.answer(std::size_t(open), "", 500);
        platform.loopImpl.advance(100);
    }
    platform.loopImpl.advance(10);
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(app.failureNotice.text(), "3 commandes sans réponse");
}
