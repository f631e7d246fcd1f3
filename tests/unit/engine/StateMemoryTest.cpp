#include "EngineFixture.h"

#include <sstream>

namespace pupitre::test {
namespace {

class StateMemory : public EngineTest {
protected:
    StateMemory() {
        globals.setMonMateriel(xmlDocument(
            "<Materiel>"
            "<Salle KSll='2'><Mtrl KMtrl='5'><LnEtt Id='15-12'>12</LnEtt></Mtrl></Salle>"
            "<Salle KSll='1'><Mtrl KMtrl='5'><KMtrl>5</KMtrl><LnEtt Id='15-12'>12</LnEtt>"
            "<LnEtt Id='30-20'>20</LnEtt></Mtrl></Salle>"
            "</Materiel>"));
    }

    // A paired command whose datagram text names it.
    static std::string paired(const std::string& kctn, const std::string& lnnff, const std::string& extra = "",
                              const std::string& ps = "300") {
        return "<Seq><KMtrl>5</KMtrl><EttMmrs>1</EttMmrs><Kctn>" + kctn + "</Kctn><Lnnff>" + lnnff +
               "</Lnnff>" + extra + "<PltPr>28</PltPr><URL>127.0.0.1:9</URL><Cd_IR>k" + kctn +
               "</Cd_IR><Ps>" + ps + "</Ps></Seq>";
    }

    std::string memory(const char* room, const char* id) {
        return globals.monMateriel()->document_element()
            .find_child_by_attribute("Salle", "KSll", room)
            .child("Mtrl")
            .find_child_by_attribute("LnEtt", "Id", id)
            .text()
            .get();
    }

    void walk(const std::vector<std::string>& steps) {
        press();
        engine.traiteSequence(sequenceOf(sequences(steps)), Sequence(), "0");
    }
};

TEST_F(StateMemory, TheLastSentOfAPairIsNotSentAgain) {
    walk({paired("12", "15"), paired("15", "12"), paired("12", "15")});
    EXPECT_TRUE(datagramTexts().empty());
    platform.loopImpl.advance(0);
    // The first is suppressed and the walk goes on at once, without its pause.
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"k15"}));
    EXPECT_EQ(memory("1", "15-12"), "15");
    platform.loopImpl.advance(300);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"k15", "k12"}));
    EXPECT_EQ(memory("1", "15-12"), "12");
    EXPECT_EQ(memory("2", "15-12"), "12"); // other rooms keep their own memory
}

TEST_F(StateMemory, AdvancedActionsUseTheirBaseActionAsKey) {
    walk({paired("99", "30", "<Vnc>1</Vnc><BsSr>20</BsSr>"), paired("98", "20", "<Vnc>1</Vnc><BsSr>30</BsSr>")});
    platform.loopImpl.advance(1000);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"k98"}));
    EXPECT_EQ(memory("1", "30-20"), "30");
}

TEST_F(StateMemory, WithoutAStoredPairEverythingIsSentAndNothingAdded) {
    const std::string before = [&] {
        std::ostringstream out;
        globals.monMateriel()->save(out);
        return out.str();
    }();
    walk({paired("40", "41"), paired("40", "41"), paired("41", "40")});
    platform.loopImpl.advance(1000);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"k40", "k40", "k41"}));
    std::ostringstream after;
    globals.monMateriel()->save(after);
    EXPECT_EQ(after.str(), before);
    EXPECT_TRUE(platform.storageImpl.read("monMateriel.xml") == std::nullopt); // never stored
}

TEST_F(StateMemory, AppliesOnlyWhenAskedAndLinked) {
    walk({"<Seq><KMtrl>5</KMtrl><EttMmrs>0</EttMmrs><Kctn>12</Kctn><Lnnff>15</Lnnff><PltPr>28</PltPr>"
          "<URL>127.0.0.1:9</URL><Cd_IR>off</Cd_IR></Seq>",
          "<Seq><KMtrl>5</KMtrl><EttMmrs>1</EttMmrs><Kctn>12</Kctn><Lnnff>0</Lnnff><PltPr>28</PltPr>"
          "<URL>127.0.0.1:9</URL><Cd_IR>unlinked</Cd_IR></Seq>"});
    platform.loopImpl.advance(10);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"off", "unlinked"}));
    EXPECT_EQ(memory("1", "15-12"), "12");
}

TEST_F(StateMemory, SuppressedSingleCommandDoesNotResumeAFinishedWalk) {
    walk({paired("15", "12", "", "0")});
    platform.loopImpl.advance(10);
    ASSERT_TRUE(pressEnded());
    press();
    engine.AV_Commande(sequenceOf(paired("15", "12")));
    platform.loopImpl.advance(1000);
    EXPECT_EQ(datagramTexts(), (std::vector<std::string>{"k15"}));
    EXPECT_EQ(platform.loopImpl.activeTimers(), 0u);
    EXPECT_TRUE(engine.bActionEnCours()); // still the caller's to end
}

} // namespace
} // namespace pupitre::test
