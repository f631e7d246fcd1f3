#include "DemoHomeSession.h"
#include "engine/Emetteur.h"
#include "remote/mcInterfaceTI.h"
#include "remote/mcTelco.h"
#include "remote/mcTelcoIndiv.h"
#include "remote/mcTelecommandes.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"

#include <QImage>

using namespace pupitre;
using namespace pupitre::test;

namespace {

const std::string RemotesView = "mcRacine/clipTelecommandes/";
const std::string Sendir = "sendir,1:1,";

} // namespace

class MultiRemoteEndToEnd : public DemoHomeSession {
protected:
    MultiRemoteEndToEnd() : DemoHomeSession("e2e-multi-remote", 87) {}
    mcTelco* remote(int n) {
        return dynamic_cast<mcTelco*>(panel->find(RemotesView + "clipKCategorie" + std::to_string(n)));
    }
};

// The three-remote terminal: the activity that starts by itself, another box on remote 1,
// another source, then the TV on remote 2, as the simulated devices receive them.
TEST_F(MultiRemoteEndToEnd, EquipmentAndSourceSwitchesReachTheDevices) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember("Terminal_2"), "");
    ASSERT_EQ(p.app().globals.MenuAV(), "1");
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie1/mcActions/406", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie3/mcActions/201"));
    ASSERT_TRUE(p.waitForMasterSequences());
    EXPECT_EQ(remote(1)->KMateriel, "4");
    EXPECT_EQ(remote(2)->KMateriel, "1");
    EXPECT_EQ(remote(3)->KMateriel, "2");
    p.snapshot("01-trois-telecommandes");
    std::size_t start = home.log().size();

    // The living room holds two boxes: the list offers both, the other one starts on its page 0.
    ASSERT_TRUE(p.tap(RemotesView + "clipKCategorie1/mcBtnMateriel"));
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie1/mcMateriels/mcAutreMateriel1"));
    p.snapshot("02-liste-des-box");
    ASSERT_TRUE(p.tap(RemotesView + "clipKCategorie1/mcMateriels/mcAutreMateriel1"));
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie1/mcActions/1705"));
    EXPECT_EQ(remote(1)->KMateriel, "17");
    EXPECT_EQ(remote(1)->iCurPage(), 0);
    p.snapshot("03-apple-tv");
    ASSERT_TRUE(p.tap(RemotesView + "clipKCategorie1/mcActions/1705"));
    ASSERT_TRUE(waitForReception(start, "gc-salon", Sendir + codeOf("1705") + "\r\n"));

    // Another source compatible with the TV: a new view for the new activity.
    // The view before the switch, watched through a reference that notices its end: the new
    // view may well be made where the old one was.
    display::ElementRef before(p.find("mcRacine/clipTelecommandes"));
    ASSERT_TRUE(p.swipe(RemotesView + "clipKCategorie1/mcFondTelco", 0, -200));
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie1/mcSourceDest/mcSourceDest3"));
    p.snapshot("04-sources");
    ASSERT_TRUE(p.tap(RemotesView + "clipKCategorie1/mcSourceDest/mcSourceDest3"));
    ASSERT_TRUE(p.waitFor([&] {
        auto* now = dynamic_cast<mcTelecommandes*>(p.find("mcRacine/clipTelecommandes"));
        return now && !before && remote(1) && remote(1)->KCategorie == "3";
    }));
    EXPECT_EQ(p.app().globals.KThematique(), "5");
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie2/mcActions/103"));
    ASSERT_TRUE(p.waitVisible(RemotesView + "clipKCategorie1/mcFondTelco"));
    ASSERT_TRUE(p.waitForMasterSequences());
    p.snapshot("05-lecteur-blu-ray");
    std::size_t afterSwitch = home.log().size();
    ASSERT_TRUE(p.tap(RemotesView + "clipKCategorie2/mcActions/103"));
    ASSERT_TRUE(waitForReception(afterSwitch, "gc-salon", Sendir + codeOf("103") + "\r\n"));
    EXPECT_EQ(QImage(PeerProcess::built("test-output/e2e-multi-remote/03-apple-tv.png")).size(), QSize(1280, 750));
}

class IndividualRemoteEndToEnd : public DemoHomeSession {
protected:
    IndividualRemoteEndToEnd() : DemoHomeSession("e2e-individual-remote", 91) {}
};

// The living-room tablet: the AV bar's individual-remote button, an equipment, a press.
TEST_F(IndividualRemoteEndToEnd, TheIndividualRemoteReachesEveryEquipmentOfTheRoom) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_EQ(p.app().globals.MenuAV(), "3");
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitForMasterSequences());
    ASSERT_TRUE(p.waitVisible("mcRacine/clipSequencesAV/mcBtnTI"));
    ASSERT_TRUE(p.tap("mcRacine/clipSequencesAV/mcBtnTI"));
    const std::string screen = "mcRacine/clipTelcoIndiv/";
    ASSERT_TRUE(p.waitVisible(screen + "mcListeMateriel/17"));
    auto* individual = dynamic_cast<mcInterfaceTI*>(p.find("mcRacine/clipTelcoIndiv"));
    ASSERT_TRUE(individual);
    EXPECT_EQ(p.app().navigation.ModuleCourant().get(), individual);
    EXPECT_EQ(individual->mcListeMateriel->numChildren(), 10u);
    std::size_t start = home.log().size();

    ASSERT_TRUE(p.tap(screen + "mcListeMateriel/4"));
    ASSERT_TRUE(p.waitVisible(screen + "clipTelcoIndiv/mcActions/406"));
    p.snapshot("06-telecommande-individuelle");
    ASSERT_TRUE(p.tap(screen + "clipTelcoIndiv/mcActions/406"));
    ASSERT_TRUE(waitForReception(start, "http-plain", "POST /keypress {\"key\":\"ok\"}"));

    // Another equipment reuses the remote.
    mcTelcoIndiv* remote = individual->clipTelcoIndiv;
    ASSERT_TRUE(p.tap(screen + "mcListeMateriel/17"));
    ASSERT_TRUE(p.waitVisible(screen + "clipTelcoIndiv/mcActions/1701"));
    EXPECT_EQ(individual->clipTelcoIndiv, remote);
    ASSERT_TRUE(p.tap(screen + "clipTelcoIndiv/mcActions/1701"));
    ASSERT_TRUE(waitForReception(start, "gc-salon", Sendir + codeOf("1701") + "\r\n"));
}
