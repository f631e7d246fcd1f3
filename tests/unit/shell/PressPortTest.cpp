// The press port: one press at a time across the panel, its element dimmed until the press ends
// by its handle, by the walk it was handed to, or by the handle's destruction.
#include "TestPlatform.h"
#include "engine/Emetteur.h"
#include "platform/display/Element.h"
#include "shell/Application.h"
#include "shell/PressPort.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>

using namespace pupitre;

namespace {

class PressPortTest : public ::testing::Test {
protected:
    // Two datagram steps with a pause after each: the walk ends 200 ms after it starts.
    Sequence walk() {
        steps.load_string("<Sequences><Seq><PltPr>28</PltPr><Cd_IR>a</Cd_IR><Ps>100</Ps></Seq>"
                          "<Seq><PltPr>28</PltPr><Cd_IR>b</Cd_IR><Ps>100</Ps></Seq></Sequences>");
        return Sequence(steps.document_element());
    }

    test::TestPlatform platform;
    Application app{platform, ApplicationSettings{"http://svc/app/"}};
    PressPort& port = app.presses;
    display::Element first, second;
    pugi::xml_document steps;
};

TEST_F(PressPortTest, APressDimsItsElementAndRefusesAnotherUntilItEnds) {
    std::optional<Press> press = port.begin(first);
    ASSERT_TRUE(press);
    EXPECT_TRUE(port.serving());
    EXPECT_EQ(port.pressed(), &first);
    EXPECT_EQ(first.alpha(), 0.5);
    EXPECT_FALSE(port.begin(second));
    EXPECT_EQ(second.alpha(), 1);
    EXPECT_EQ(port.pressed(), &first);

    press->end();
    EXPECT_FALSE(port.serving());
    EXPECT_EQ(first.alpha(), 1);
    press->end(); // once only
    EXPECT_TRUE(port.begin(second));
}

TEST_F(PressPortTest, TheHandlesDestructionEndsThePressAndAMovedHandleEndsItOnce) {
    {
        std::optional<Press> press = port.begin(first);
        Press moved = std::move(*press);
        press.reset();
        EXPECT_TRUE(port.serving());
    }
    EXPECT_FALSE(port.serving());
    EXPECT_EQ(first.alpha(), 1);
}

TEST_F(PressPortTest, AWalkEndsThePressAtItsEndNotAtTheHandlesDestruction) {
    {
        std::optional<Press> press = port.begin(first);
        press->walk(walk(), Sequence(), "0");
        EXPECT_FALSE(*press);
    }
    EXPECT_TRUE(port.serving());
    EXPECT_EQ(first.alpha(), 0.5);
    platform.loopImpl.advance(150);
    EXPECT_TRUE(port.serving());
    platform.loopImpl.advance(100);
    EXPECT_FALSE(port.serving());
    EXPECT_EQ(first.alpha(), 1);
}

TEST_F(PressPortTest, AHandleOfAnEarlierPressLeavesALaterPressAlone) {
    std::optional<Press> earlier = port.begin(first);
    app.emetteur.pageLaidOut(); // a page layout frees the engine; the handle still holds
    EXPECT_FALSE(port.serving());
    std::optional<Press> later = port.begin(second);
    ASSERT_TRUE(later);
    earlier.reset();
    EXPECT_TRUE(port.serving());
    EXPECT_EQ(second.alpha(), 0.5);
    later.reset();
    EXPECT_FALSE(port.serving());
    EXPECT_EQ(second.alpha(), 1);
}

} // namespace
