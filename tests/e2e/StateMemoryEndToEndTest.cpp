// The state memory against the simulated home: a long press sends what the memory would skip,
// and the state reset command lets the next press through.
#include "DemoHomeSession.h"
#include "engine/Emetteur.h"
#include "shell/Application.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


using namespace pupitre;
using namespace pupitre::test;
using nlohmann::json;

class StateMemoryEndToEnd : public DemoHomeSession {
protected:
    StateMemoryEndToEnd() : DemoHomeSession("e2e-state-memory", 141) {}
    const std::string Screen = "mcRacine/clipTelcoIndiv/";
    const std::string Power = Screen + "clipTelcoIndiv/mcActions/101";
    const std::string Reset = Screen + "clipTelcoIndiv/mcActions/133";
};

TEST_F(StateMemoryEndToEnd, SendAnywayAndTheStateResetReachTheTelevision) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    // The activity's start sequence switches the television on: its power key is remembered.
    ASSERT_TRUE(p.waitForMasterSequences());
    // The television's own remote, second page.
    ASSERT_TRUE(p.waitVisible("mcRacine/clipSequencesAV/mcBtnTI"));
    ASSERT_TRUE(p.tap("mcRacine/clipSequencesAV/mcBtnTI"));
    ASSERT_TRUE(p.waitVisible(Screen + "mcListeMateriel/1"));
    ASSERT_TRUE(p.tap(Screen + "mcListeMateriel/1"));
    ASSERT_TRUE(p.waitVisible(Screen + "clipTelcoIndiv/mcActions/104"));
    ASSERT_TRUE(p.tap(Screen + "clipTelcoIndiv/NavigateurPage/Page1"));
    ASSERT_TRUE(p.waitVisible(Power));
    ASSERT_TRUE(p.waitVisible(Reset));
    const std::string power = "sendir,1:1," + codeOf("101") + "\r\n";
    std::size_t start = home.log().size();

    // A plain press: the memory says the television is on already; nothing goes out.
    ASSERT_TRUE(p.tap(Power));
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }));

    // A long press: the button brightens while the finger rests, and the release sends anyway.
    ASSERT_TRUE(p.press(Power));
    ASSERT_TRUE(p.waitFor([&] { return p.find("SendAnyway") != nullptr; }, std::chrono::seconds(5)));
    p.snapshot("01-envoyer-quand-meme");
    ASSERT_TRUE(p.release(Power));
    ASSERT_TRUE(waitForReception(start, "gc-salon", power));
    EXPECT_FALSE(p.find("SendAnyway"));

    // Then a plain press is skipped again; after the state reset it goes out.
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }));
    ASSERT_TRUE(p.tap(Power));
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }));
    ASSERT_TRUE(p.tap(Reset));
    ASSERT_TRUE(p.waitFor([&] { return p.app().failureNotice.text() == p.app().globals.getMsg("MsgEtatsOublies"); }));
    p.snapshot("02-etats-oublies");
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }));
    ASSERT_TRUE(p.tap(Power));
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 2; }));
    std::vector<std::pair<std::string, std::string>> expected = {{"gc-salon", power}, {"gc-salon", power}};
    EXPECT_EQ(receptionsSince(start), expected);
}
