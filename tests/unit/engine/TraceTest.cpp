#include "EngineFixture.h"

#include <algorithm>
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

class Trace : public EngineTest {
protected:
    Trace() {
        engine.traceWriter().console = [this](const std::string& line) { lines.push_back(line); };
    }
    // The texts without their time stamps.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.substr(l.find("] - ") + 4));
        return out;
    }
    bool anyLineHolds(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

TEST_F(Trace, LineFormatAndTraceFile) {
    platform.loopImpl.setNow(1'700'000'000'000 - 1'700'000'000'000 % 86'400'000 + (9 * 3600 + 5 * 60 + 7) * 1000 + 42);
    engine.bTrace = true;
    engine.writeTrace("Fin de la pause");
    EXPECT_EQ(lines, (std::vector<std::string>{"[9:5:7:42] - Fin de la pause"}));
    EXPECT_FALSE(platform.storageImpl.exists("traces.log"));

    engine.bTraceFile = true;
    engine.writeTrace("a");
    engine.writeTrace("b");
    EXPECT_EQ(platform.storageImpl.read("traces.log"), std::string("[9:5:7:42] - a\n\r[9:5:7:42] - b\n\r"));
}

TEST_F(Trace, OffByDefault) {
#if !PUPITRE_TRACE
    engine.traiteSequence(sequenceOf(sequences({udpStep("a")})), Sequence(), "0");
    platform.loopImpl.advance(10);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(platform.storageImpl.exists("traces.log"));
#endif
}

TEST_F(Trace, WalkTexts) {
    engine.bTrace = true;
    press();
    engine.traiteSequence(sequenceOf(sequences({udpStep("a1", "100")})), sequenceOf(sequences({udpStep("d1")})),
                          "0");
    platform.loopImpl.advance(100);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Début de la séquence",
                           "AppuiDomPrems=0",
                           "initSequenceAV avec bSeuleSeqAV=false",
                           "Fin de la pause",
                           "UDPSend - 127.0.0.1 - 9 - a1",
                           "Début de la pause de 100",
                           "Fin de la pause",
                           "Séquence suivante",
                           "initSequenceDOM avec bSeuleSeqDOM=true",
                           "Fin de la pause",
                           "UDPSend - 127.0.0.1 - 9 - d1",
                           "Début de la pause de 0",
                           "Fin de la pause",
                           "Fin de séquence",
                       }));
}

TEST_F(Trace, ConnectionTracesFollowTheSwitchesOfTheWalk) {
    engine.bTrace = true;
    engine.traiteSequence(sequenceOf(sequences({"<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>c</Cd_IR></Seq>"})),
                          Sequence(), "0");
    tcp(GCIR).acceptConnection();
    EXPECT_TRUE(anyLineHolds("] - Connexion au serveur 10.0.0.7:4998"));
    EXPECT_TRUE(anyLineHolds("] - Connexion obtenue"));
    EXPECT_TRUE(anyLineHolds("] - envoi de la commande telnet (ASCII) sendir,1:3,c"));
}

TEST_F(Trace, NeverHoldsAPassword) {
    engine.bTrace = true;
    engine.bTraceFile = true;
    press();
    engine.traiteSequence(sequenceOf(sequences({
        "<Seq><PltPr>3</PltPr><Cd_IR>http://10.0.0.21/a</Cd_IR><URL_Lgn>admin</URL_Lgn><URL_PWD>s3cret</URL_PWD></Seq>",
        "<Seq><PltPr>3</PltPr><URL>http://admin:s3cret@10.0.0.21</URL><Cd_IR>/b</Cd_IR></Seq>",
        "<Seq><PltPr>26</PltPr><KMdlIR>5</KMdlIR><Cd_IR>/lights</Cd_IR></Seq>",
    })), Sequence(), "0");
    platform.httpImpl.fail(0, "Error transferring http://admin:s3cret@10.0.0.21/a - server replied: Unauthorized");
    platform.loopImpl.advance(0);
    platform.httpImpl.answer(1, "ok");
    platform.loopImpl.advance(0);
    platform.httpImpl.answer(2, "ok");
    platform.loopImpl.advance(0);
    ASSERT_TRUE(pressEnded());
    EXPECT_EQ(platform.httpImpl.request(1).url, "http://admin:s3cret@10.0.0.21/b"); // sent as configured
    EXPECT_TRUE(anyLineHolds("ioErrorHandler: Error transferring http://***@10.0.0.21/a"));
    EXPECT_TRUE(anyLineHolds("http://***@10.0.0.21/b"));
    for (const char* secret : {"s3cret", "YWRtaW46czNjcmV0", "Authorization", "hueuser"}) {
        EXPECT_FALSE(anyLineHolds(secret)) << secret;
        EXPECT_EQ(platform.storageImpl.read("traces.log")->find(secret), std::string::npos) << secret;
    }
}

// The OpenWebNet step lasts while the channel opens: the next step goes out only after the
// gateway has taken the command or let the panel go; neither the password nor its code is traced.
TEST_F(Trace, PasswordGatewayHoldsTheStepAndItsRefusalIsTracedWithoutThePassword) {
    engine.bTrace = true;
    engine.bTraceFile = true;
    platform.secureImpl.secrets["gateway"] = "54321";
    EngineProbe::own(engine).passwordSource = [this](auto reply) { platform.secureImpl.get("gateway", reply); };
    auto walk = [this] {
        press();
        engine.traiteSequence(
            sequenceOf(sequences({"<Seq><PltPr>17</PltPr><Cd_IR>*1*1*11##</Cd_IR><Ps>0</Ps></Seq>", udpStep("after")})),
            Sequence(), "0");
        tcp(OWN).acceptConnection();
        tcp(OWN).receive("*#*1##");
        tcp(OWN).receive("*#603356072##");
        platform.loopImpl.runPending(); // the password is read, the code written
    };

    walk();
    EXPECT_TRUE(datagramTexts().empty());
    tcp(OWN).receive("*#*0##");
    platform.loopImpl.advance(0);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"after"}));
    EXPECT_TRUE(pressEnded());
    EXPECT_TRUE(anyLineHolds("OpenWebNet: the gateway refused the password"));

    platform.secureImpl.secrets["gateway"] = "12345";
    walk();
    EXPECT_EQ(writes(OWN).back(), "*#25280520##");
    EXPECT_EQ(datagramTexts().size(), 1u);
    tcp(OWN).receive("*#*1##");
    EXPECT_EQ(writes(OWN).back(), "*1*1*11##");
    platform.loopImpl.advance(0);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"after", "after"}));
    EXPECT_TRUE(pressEnded());
    for (const char* secret : {"54321", "12345", "111247368", "25280520"}) {
        EXPECT_FALSE(anyLineHolds(secret)) << secret;
        EXPECT_EQ(platform.storageImpl.read("traces.log")->find(secret), std::string::npos) << secret;
    }
}

TEST_F(Trace, StateMemorySkip) {
    engine.bTrace = true;
    globals.setMonMateriel(xmlDocument("<M><Salle KSll='1'><Mtrl KMtrl='5'><LnEtt Id='15-12'>12</LnEtt></Mtrl></Salle></M>"));
    engine.AV_Commande(sequenceOf("<Seq><KMtrl>5</KMtrl><EttMmrs>1</EttMmrs><Kctn>12</Kctn><Lnnff>15</Lnnff>"
                                  "<PltPr>28</PltPr><Cd_IR>x</Cd_IR></Seq>"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Memorisation état"}));
}

} // namespace
} // namespace pupitre::test
