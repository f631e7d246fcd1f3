// Every screen the panel can open has its maker: a key left unregistered would open an empty
// placeholder in its place.
#include "TestPlatform.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/ScreenKey.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace pupitre;

TEST(ScreenRegistration, ThePanelRegistersEveryScreenKeyAndEachKeyNamesOneScreen) {
    test::TestPlatform platform;
    Application app{platform, ApplicationSettings{"http://svc/app/"}};
    registerPanelScreens(app);
    for (ScreenKey key : app.unregisteredScreens()) ADD_FAILURE() << "no maker for " << screenName(key);

    std::set<std::string> names;
    for (ScreenKey key : allScreenKeys()) EXPECT_TRUE(names.insert(std::string(screenName(key))).second) << screenName(key);

    app.screenMakers.erase(ScreenKey::MessageCentre);
    ASSERT_EQ(app.unregisteredScreens().size(), 1u);
    EXPECT_EQ(app.unregisteredScreens().front(), ScreenKey::MessageCentre);
}
