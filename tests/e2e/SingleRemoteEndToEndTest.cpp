#include "DemoHomeSession.h"
#include "automation/ScriptRunner.h"
#include "engine/Emetteur.h"
#include "platform/display/Element.h"
#include "remote/mcTelcoUnique.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"
#include "support/HomesimProcess.h"
#include "support/PeerProcess.h"
#include "support/ServiceProcess.h"

#include <QFile>

#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

using namespace pupitre;
using namespace pupitre::test;
using nlohmann::json;

namespace {

// The tests of this file run in parallel, each with four infrared addresses of its own.
int firstHostOfThisTest() {
    static const std::map<std::string, int> firstHost = {
        {"FromTheHomeScreenToTheDevices", 71},
        {"AnActivitySwitchEndsTheOldActivityWholeBeforeTheNewOneStarts", 75},
        {"ModuleGroupsAndLightingScenesReachTheirDevices", 79},
    };
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto own = test ? firstHost.find(test->name()) : firstHost.end();
    return own == firstHost.end() ? 83 : own->second;
}

std::string iscp(const std::string& command) {
    std::string message = "!1" + command + "\r";
    std::string frame("ISCP\0\0\0\x10\0\0\0", 11);
    frame += char(message.size());
    frame += std::string("\x01\0\0\0", 4);
    return frame + message;
}

} // namespace

class SingleRemoteEndToEnd : public DemoHomeSession {
protected:
    SingleRemoteEndToEnd() : DemoHomeSession("e2e-single-remote", firstHostOfThisTest()) {}
};

// From the home screen: an activity, a page turned by swipe and back by a dot, a plain action
// and a sequence, as the simulated devices receive them.
TEST_F(SingleRemoteEndToEnd, FromTheHomeScreenToTheDevices) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_NE(p.app().globals.MenuAV(), "1") << "the living-room tablet has the single remote";
    // The living room's first activity starts by itself; home, then open it by hand.
    // Each display runs the activity's master sequences; they are let through whole first.
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitForMasterSequences());
    ASSERT_TRUE(p.tap("mcRacine/mcBtnAccueil"));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipAccueil/mcActivites/Activite_1"));
    ASSERT_TRUE(p.waitForMasterSequences());
    EXPECT_FALSE(ScriptRunner::effectivelyVisible(p.find("mcRacine/clipTelcoUnique")));
    EXPECT_EQ(p.app().root->currentState(), RootState::AffichageModules);
    p.snapshot("01-accueil");

    ASSERT_TRUE(p.tap("mcRacine/clipAccueil/mcActivites/Activite_1"));
    ASSERT_TRUE(p.waitFor([&] {
        return p.app().root->currentState() == RootState::PrepareTelco && p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", {});
    }));
    EXPECT_EQ(p.app().globals.KThematique(), "1");
    auto* view = dynamic_cast<mcTelcoUnique*>(p.find("mcRacine/clipTelcoUnique"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->iMaxPage(), 1);
    p.snapshot("02-page-1");
    ASSERT_TRUE(p.waitForMasterSequences());
    std::size_t start = home.log().size();

    ASSERT_TRUE(p.swipe("mcRacine/clipTelcoUnique/mcFondTelco", -200, 0));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/121"));
    EXPECT_EQ(view->iCurPage(), 1);
    EXPECT_FALSE(p.find("mcRacine/clipTelcoUnique/mcActions/103"));
    p.snapshot("03-page-2");
    ASSERT_TRUE(p.tap("mcRacine/clipTelcoUnique/NavigateurPage/Page0"));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/406"));
    EXPECT_EQ(view->iCurPage(), 0);

    // A plain action: the Box TV's OK key over HTTP, then the TV's power code.
    // (The master sequences have reached these devices already: counts start here.)
    ASSERT_TRUE(p.tap("mcRacine/clipTelcoUnique/mcActions/406"));
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 1; }));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103"));
    ASSERT_TRUE(p.tap("mcRacine/clipTelcoUnique/mcActions/103"));
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 2; }));

    // A sequence: dimmed while the engine walks it, at full opacity once it has ended.
    display::Element* sequence = p.waitVisible("mcRacine/clipTelcoUnique/mcActions/140");
    ASSERT_TRUE(sequence);
    QImage before = p.snapshot("04-avant-sequence");
    ASSERT_TRUE(p.tap("mcRacine/clipTelcoUnique/mcActions/140"));
    EXPECT_TRUE(p.app().emetteur.bActionEnCours());
    EXPECT_EQ(sequence->alpha(), 0.5);
    QImage during = p.snapshot("05-sequence");
    EXPECT_LT(PanelSession::brightness(during, *sequence), PanelSession::brightness(before, *sequence));
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sequence->alpha(), 1);
    QImage after = p.snapshot("06-apres-sequence");
    EXPECT_EQ(PanelSession::brightness(after, *sequence), PanelSession::brightness(before, *sequence));
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 4; }));

    // The sequence's TV and amplifier power steps remember their state: the activity's start
    // sequence has switched both on already, so they are not sent again.
    std::string sendir = "sendir,1:1,";
    std::vector<std::pair<std::string, std::string>> expected = {
        {"http-plain", "POST /keypress {\"key\":\"ok\"}"},
        {"gc-salon", sendir + codeOf("103") + "\r\n"},
        {"rs232-iscp", iscp("SLI11")},
        {"http-plain", "PUT /power {\"on\":true}"},
    };
    EXPECT_EQ(receptionsSince(start), expected);
    EXPECT_EQ(QImage(PeerProcess::built("test-output/e2e-single-remote/03-page-2.png")).size(), QSize(1280, 750));
}

// An activity switch from inside the remote: the end sequence of the activity left reaches its
// devices whole (the TV, then after its pause the box) before the new activity's start.
TEST_F(SingleRemoteEndToEnd, AnActivitySwitchEndsTheOldActivityWholeBeforeTheNewOneStarts) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitForMasterSequences());
    std::size_t start = home.log().size();

    ASSERT_TRUE(p.tap("mcRacine/clipTelcoUnique/BtnActivite"));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActivites/Activite_2"));
    ASSERT_TRUE(p.tap("mcRacine/clipTelcoUnique/mcActivites/Activite_2"));
    ASSERT_TRUE(p.waitFor([&] { return p.app().globals.KThematique() == "2"; }));
    EXPECT_EQ(p.app().globals.OldKThematique(), "1");
    ASSERT_TRUE(p.waitForMasterSequences());
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 4; }));
    p.snapshot("07-apres-changement-d-activite");

    std::vector<std::pair<std::string, std::string>> expected = {
        {"gc-salon", "sendir,1:1," + codeOf("102") + "\r\n"},
        {"http-plain", "PUT /power {\"on\":false}"},
        {"gc-serie", "PWR ON\r"},
        {"rs232-iscp", iscp("SLI10")},
    };
    EXPECT_EQ(receptionsSince(start), expected);
}

// The home-automation screens from the home screen: a module group's button, then a lighting
// scene and a dimmer, each as its device receives it.
TEST_F(SingleRemoteEndToEnd, ModuleGroupsAndLightingScenesReachTheirDevices) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitForMasterSequences());
    ASSERT_TRUE(p.tap("mcRacine/mcBtnAccueil"));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipAccueil/mcActivites/Activite_1"));
    ASSERT_TRUE(p.waitForMasterSequences());
    std::size_t start = home.log().size();

    ASSERT_TRUE(p.tap("mcRacine/clipSequencesDOM/mcBtnDom"));
    const char* groups = "mcRacine/clipDomotique/mcGroupesModules/";
    ASSERT_TRUE(p.waitVisible(std::string(groups) + "GM_1/BtnSequence1"));
    ASSERT_TRUE(p.waitVisible(std::string(groups) + "GM_2/BtnSequence3"));
    // The fourth slot is empty, the sixth an empty panel.
    EXPECT_FALSE(p.find(std::string(groups) + "GM_4/BtnSequence2"));
    ASSERT_TRUE(p.find(std::string(groups) + "GM_8"));
    EXPECT_EQ(p.find(std::string(groups) + "GM_8")->numChildren(), 0u);
    p.snapshot("08-groupes-de-modules");
    ASSERT_TRUE(p.tap(std::string(groups) + "GM_1/BtnSequence1"));
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }));
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 1; }));

    ASSERT_TRUE(p.tap("mcRacine/clipSequencesDOM/mcBtnFutronix"));
    const char* scenes = "mcRacine/clipFUTRONIX/clipScene/";
    ASSERT_TRUE(p.waitVisible(std::string(scenes) + "Scene_1"));
    ASSERT_TRUE(p.waitVisible(std::string(scenes) + "clipVariateurPlus"));
    EXPECT_FALSE(ScriptRunner::effectivelyVisible(p.find("mcRacine/clipDomotique")));
    // Scene 7 keeps its place: scene 8 ends the second row; the missing On keeps its place.
    EXPECT_FALSE(p.find(std::string(scenes) + "Scene_7"));
    EXPECT_EQ(p.find(std::string(scenes) + "Scene_8")->x(), p.find(std::string(scenes) + "Scene_4")->x());
    EXPECT_FALSE(p.find(std::string(scenes) + "clipVariateurOn"));
    p.snapshot("09-scenes");
    ASSERT_TRUE(p.tap(std::string(scenes) + "Scene_1"));
    ASSERT_TRUE(p.waitFor([&] { return !p.app().emetteur.bActionEnCours(); }));
    ASSERT_TRUE(p.tap(std::string(scenes) + "clipVariateurPlus"));
    ASSERT_TRUE(home.waitUntil([&](const std::vector<json>&) { return receptionCount(start) >= 3; }));

    auto code = [&](const char* file, const char* path) {
        pugi::xml_document doc;
        QByteArray bytes = service.readDataFile(QString("1001/salles/1/") + file);
        doc.load_buffer(bytes.data(), std::size_t(bytes.size()));
        return std::string(doc.select_node(path).node().child_value("Cd_IR"));
    };
    std::vector<std::pair<std::string, std::string>> expected = {
        {"hue", "PUT /api/demo-user/groups/0/action {\"on\":true}"},
        {"gc-salon", "sendir,1:2," + code("futronixScenes.xml", "//Scene[@Num='1']/Seq") + "\r\n"},
        {"gc-salon", "sendir,1:2," + code("futronixGen.xml", "//Seq[@Var='PLUS']") + "\r\n"},
    };
    EXPECT_EQ(receptionsSince(start), expected);
}
