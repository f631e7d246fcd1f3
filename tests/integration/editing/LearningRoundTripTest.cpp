// A code learned by a simulated Global Caché unit, made sendable and sent back to it.
#include "editing/LearnedCode.h"
#include "engine/EngineOnQt.h"
#include "support/HomesimProcess.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

using nlohmann::json;

// An iTach learner's shorthand: A = 343,171, B = 21,21, C = 21,64 (letters glued to the number
// before them, the next number glued after them too), then a long gap and a repeat frame.
const char* Learned = "sendir,1:1,1,38000,1,1,343,171,21,21,21,64BBCCBC21,1517,343,86,21,3659";
const char* Sendable = "1,38000,1,1,343,171,21,21,21,64,21,21,21,21,21,64,21,64,21,21,21,64,21,760,343,86,21,760";

// Tests on this machine run at the same time, in other checkouts too: the process id picks this
// test's own loopback block.
std::string host(int last) {
    unsigned id = unsigned(QCoreApplication::applicationPid());
    return "127." + std::to_string(1 + (id >> 8) % 254) + "." + std::to_string(id & 0xFF) + "." + std::to_string(last);
}

std::string units() {
    return R"(<Liste>
        <IRT><KIRTrans>1</KIRTrans><Type>7</Type><SsType>1</SsType><AdresseIPDirecte>)" + host(61) + R"(</AdresseIPDirecte>
          <AdresseModule>1</AdresseModule><AdresseConnecteur>2</AdresseConnecteur></IRT>
        <IRT><KIRTrans>2</KIRTrans><Type>7</Type><SsType>2</SsType><AdresseIPDirecte>)" + host(62) + R"(</AdresseIPDirecte>
          <AdresseModule>2</AdresseModule><AdresseConnecteur>1</AdresseConnecteur></IRT></Liste>)";
}

class LearningRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.start());
        qt.engine.setDeviceList(Emetteur::DeviceList::GlobalCache, EngineOnQt::xml(units()));
    }
    // Learns on the unit, as the learning editor does, and turns the learner off again.
    std::optional<std::string> learn(const std::string& unit) {
        std::string learned;
        qt.engine.demarreApprentissageGC(unit, [&](const telnetEvent& e) { learned = e.telnetCommand; });
        bool heard = EngineOnQt::waitUntil([&] { return !learned.empty(); });
        bool gc100 = qt.engine.estGcSsType_GC100();
        qt.engine.arreteApprentissage();
        EngineProbe::gcIr(qt.engine).setCurEcouteur(nullptr);
        if (!heard) return std::nullopt;
        return LearnedCode::uncompressGC_IRCommand(learned, gc100);
    }
    std::vector<std::string> received(const std::string& device) {
        std::vector<std::string> texts;
        for (const json& line : home.received(device)) texts.push_back(line["text"]);
        return texts;
    }

    HomesimProcess home{json{{"devices",
                              {{"salon", {{"kind", "globalcache"}, {"host", host(61)},
                                          {"learns", {{"code", Learned}, {"afterMs", 200}}}}},
                               {"gc100", {{"kind", "globalcache"}, {"host", host(62)}, {"gc100", true},
                                          {"learns", {{"code", "GC-IRL,40000,100,50,20,900"}, {"afterMs", 200}}}}}}}}};
    EngineOnQt qt;
};

TEST_F(LearningRoundTrip, ALearnedCodeIsSentBackAsLearned) {
    std::optional<std::string> code = learn("1");
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, Sendable);
    ASSERT_TRUE(qt.send("<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>" + *code + "</Cd_IR></Seq>"));
    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return received("salon").size() >= 3; }));
    EXPECT_EQ(received("salon"),
              (std::vector<std::string>{"get_IRL\r\n", "stop_IRL\r\n", "sendir,1:2," + std::string(Sendable) + "\r\n"}));

    // A GC-100's learner speaks on its own port.
    code = learn("2");
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, "1,40000,1,1,100,50,20,800");
    ASSERT_TRUE(qt.send("<Seq><PltPr>7</PltPr><KMdlIR>2</KMdlIR><Cd_IR>" + *code + "</Cd_IR></Seq>"));
    ASSERT_TRUE(EngineOnQt::waitUntil([&] { return !received("gc100").empty(); }));
    EXPECT_EQ(received("gc100"), (std::vector<std::string>{"sendir,2:1,1,40000,1,1,100,50,20,800\r\n"}))
        << "nothing is written to a GC-100's learner";
}

} // namespace
} // namespace pupitre::test
