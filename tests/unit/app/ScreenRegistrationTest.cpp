// Every screen the panel can open has its maker: a key left unregistered opens nothing, and the
// panel says so instead of showing an empty screen.
#include "TestPlatform.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/ScreenKey.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <string>

using namespace pupitre;

TEST(ScreenRegistration, ThePanelRegistersEveryScreenKeyAndEachKeyNamesOneScreen) {
    test::TestPlatform platform;
    Application app{platform, ApplicationSettings{"http://svc/app/"}};
    registerPanelScreens(app);
    // Each missing maker is a failure of its own, so one run names them all.
    for (ScreenKey key : app.unregisteredScreens()) ADD_FAILURE() << "no maker for " << screenName(key);

    std::set<std::string> names;
    // The insertion reports false for a name already in the set, so two keys that share a screen
    // name fail here.
    for (ScreenKey key : allScreenKeys()) EXPECT_TRUE(names.insert(std::string(screenName(key))).second) << screenName(key);

    // Shows that the check above can fail: with one maker taken away, exactly that key must be
    // reported.
    app.screenMakers.remove(ScreenKey::MessageCentre);
    ASSERT_EQ(app.unregisteredScreens().size(), 1u);
    EXPECT_EQ(app.unregisteredScreens().front(), ScreenKey::MessageCentre);
}

// Two makers are removed so that the refusal is met twice: first through start, with no message
// catalogue loaded, then through a direct makeScreen call once there is one.
TEST(ScreenRegistration, AScreenWithoutMakerIsNotOpenedButLoggedAndSaidOnScreen) {
    test::TestPlatform platform;
    Panel panel{platform, ApplicationSettings{"http://svc/app/"}};
    panel.screenMakers.remove(ScreenKey::Language);
    panel.screenMakers.remove(ScreenKey::MessageCentre);
    // An empty store leads to the language choice, whose screen this build lacks.
    panel.start();
    platform.loopImpl.runPending();
    EXPECT_EQ(panel.root->getChildByName("clipLangue"), nullptr) << "no placeholder stands in";
    mcMessage& box = *panel.root->MessageUtilisateur;
    EXPECT_TRUE(box.estAffiche());
    EXPECT_EQ(box.Message(), "clipLangue") << "without a catalogue the box names the screen";

    auto catalogue = std::make_shared<pugi::xml_document>();
    catalogue->load_string(R"(<Messages><Msg nom="MsgEcranAbsent" langue="fr">Écran absent</Msg></Messages>)");
    // From here the box shows the catalogue's MsgEcranAbsent text in place of the screen's name.
    panel.globals.setFluxMsgXML(catalogue);
    EXPECT_EQ(panel.makeScreen(ScreenKey::MessageCentre), nullptr);
    EXPECT_EQ(box.Message(), "Écran absent");

    // Both refusals must be in the same trace file, each under the screen's name and not its key:
    // MessageCentre appears as mcMessagerie.
    auto log = platform.storageImpl.read("traces.log");
    ASSERT_TRUE(log);
    std::string text(log->begin(), log->end());
    EXPECT_NE(text.find("no screen registered for clipLangue"), std::string::npos) << text;
    EXPECT_NE(text.find("no screen registered for mcMessagerie"), std::string::npos) << text;
}
