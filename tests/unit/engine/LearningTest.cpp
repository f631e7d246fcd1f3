#include "EngineFixture.h"
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

class Learning : public EngineTest {
protected:
    std::vector<std::string> codes;
    telnetListener listener() {
        return [this](const telnetEvent& e) { codes.push_back(e.telnetCommand); };
    }
};

TEST_F(Learning, OnAnOpenConnectionToTheUnitTheLearnerIsTurnedOnAtOnce) {
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>x</Cd_IR></Seq>"));
    tcp(GCIR).acceptConnection();
    engine.demarreApprentissageGC("1", listener());
    EXPECT_EQ(writes(GCIR), (std::vector<std::string>{"sendir,1:3,x\r\n", "get_IRL\r\n"}));
    EXPECT_EQ(std::count(events(GCIR).begin(), events(GCIR).end(), "close"), 0);
    EXPECT_FALSE(engine.estGcSsType_GC100());

    tcp(GCIR).receive("IR Learner Enabled\r\n");
    tcp(GCIR).receive("sendir,1:1,1,38000,1,1,341,170\r\n");
    EXPECT_EQ(codes, (std::vector<std::string>{"sendir,1:1,1,38000,1,1,341,170\r\n"}));

    engine.arreteApprentissage();
    EXPECT_EQ(writes(GCIR).back(), "stop_IRL\r\n");
    EXPECT_EQ(events(GCIR).back(), "close");
}

TEST_F(Learning, GC100LearnerIsReadOnPort4999WithoutWriting) {
    engine.demarreApprentissageGC("8", listener());
    EXPECT_TRUE(engine.estGcSsType_GC100());
    EXPECT_EQ(events(GCIR), (std::vector<std::string>{"connect 10.0.0.18:4999"}));
    tcp(GCIR).acceptConnection();
    EXPECT_TRUE(writes(GCIR).empty());
    tcp(GCIR).receive("GC-IRL,38000,1,"); // the first round stops before its code is complete
    engine.arreteApprentissage();
    EXPECT_TRUE(writes(GCIR).empty()); // no "stop_IRL" on a GC-100
    EXPECT_EQ(events(GCIR).back(), "close");

    engine.demarreApprentissageGC("8", listener());
    tcp(GCIR).acceptConnection();
    tcp(GCIR).receive("GC-IRL,40000,1,2\r");
    EXPECT_EQ(codes, (std::vector<std::string>{"GC-IRL,40000,1,2\r"}));
}

TEST_F(Learning, NextInfraredCommandLeavesLearningMode) {
    engine.demarreApprentissageGC("8", listener());
    tcp(GCIR).acceptConnection();
    engine.AV_Commande(sequenceOf("<Seq><PltPr>7</PltPr><KMdlIR>8</KMdlIR><Cd_IR>code</Cd_IR></Seq>"));
    EXPECT_EQ(events(GCIR).back(), "connect 10.0.0.18:4998");
    tcp(GCIR).acceptConnection();
    EXPECT_EQ(writes(GCIR), (std::vector<std::string>{"sendir,2:1,code\r\n"}));
    EXPECT_FALSE(EngineProbe::gcIr(engine).curModeApprentissage());
    tcp(GCIR).receive("sendir,1:1,9\r");
    EXPECT_TRUE(codes.empty());
}

} // namespace
} // namespace pupitre::test
