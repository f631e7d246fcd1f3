/*
 * Checks two ways of looking into a display tree: finding an element by a path string, and dumping
 * a whole stage as JSON. The path tests share a small fixture tree with repeated names and run a
 * table of paths against it. The dump tests each build their own stage, dump it once it is set up
 * and compare fields by position, so the order in which children are added decides the indexes
 * used in the checks.
 */
#include "EventLog.h"

#include "platform/display/CheckBox.h"
#include "platform/display/ListControl.h"
#include "platform/display/PictureElement.h"
#include "platform/display/ProgressBar.h"
#include "platform/display/Stage.h"
#include "platform/display/TextInput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pupitre;
using namespace pupitre::display;
using pupitre::test::box;

namespace {

// clipAccueil/mcSalles holds two buttons of the same name; one of them holds "deep".
class PathScene : public ::testing::Test {
protected:
    // Elements that share a name differ in x (0 and 20 for "Btn", 0 and 900 for "deep"), so the
    // parent's name and x together tell which one was found.
    PathScene() {
        auto* home = stage.add<Element>("clipAccueil");
        auto* rooms = home->add<Element>("mcSalles");
        first = box(*rooms, "Btn", {0, 0, 10, 10});
        second = box(*rooms, "Btn", {20, 0, 10, 10});
        deep = box(*second, "deep", {0, 0, 5, 5});
        box(stage, "deep", {900, 0, 5, 5}); // the same name, nearer the stage
    }
    Stage stage;
    Element* first;
    Element* second;
    Element* deep;
};

// An index counts from 0 among the matches of its segment, and a segment without one means the
// first. An index that is empty, negative, not a number or past the last match finds nothing, as
// does an empty path.
TEST_F(PathScene, FindsByPathWithIndexesAndAnyDepthSegments) {
    struct Case {
        const char* path;
        const char* expectedIn; // name of the expected element's parent, or null for "not found"
        int expectedX;
    };
    for (Case c : {
             Case{"clipAccueil/mcSalles/Btn", "mcSalles", 0},
             {"clipAccueil/mcSalles/Btn[0]", "mcSalles", 0},
             {"clipAccueil/mcSalles/Btn[1]", "mcSalles", 20},
             {"clipAccueil/mcSalles/Btn[1]/deep", "Btn", 0},
             {"clipAccueil//deep", "Btn", 0},   // any depth below clipAccueil
             {"//deep", "stage", 900},          // any depth from the stage: the shallowest first
             {"//deep[1]", "Btn", 0},           // the next one of that name
             {"clipAccueil//Btn[1]", "mcSalles", 20},
             {"clipAccueil/mcSalles/Btn[2]", nullptr, 0},
             {"clipAccueil/deep", nullptr, 0},  // not a direct child
             {"clipAccueil/mcSalles/Btn[x]", nullptr, 0},
             {"clipAccueil/mcSalles/Btn[]", nullptr, 0},
             {"clipAccueil/mcSalles/Btn[-1]", nullptr, 0},
             {"missing", nullptr, 0},
             {"", nullptr, 0},
         }) {
        Element* found = stage.find(c.path);
        if (!c.expectedIn) {
            EXPECT_EQ(found, nullptr) << c.path;
            continue;
        }
        // Ends the whole test on a null result, because the next checks go through the pointer.
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_EQ(found->parent()->name(), c.expectedIn) << c.path;
        EXPECT_EQ(found->x(), c.expectedX) << c.path;
    }
}

TEST(StageDump, CarriesNameKindGlobalRectangleVisibilityAlphaAndText) {
    Stage stage;
    auto* screen = stage.add<Element>("screen");
    screen->setPosition(100, 50);
    screen->setScale(2, 2);
    // The dump gives stage coordinates: x is 100 + 2 * 10 = 120, y is 50 + 2 * 10 = 70, and the
    // size doubles to 60 by 40.
    auto* backdrop = box(*screen, "backdrop", {10, 10, 30, 20});
    backdrop->setAlpha(0.5);
    auto* caption = screen->add<TextField>("caption", "Salon");
    caption->setSize(40, 10);
    // Eight characters, so the dump must show eight bullets.
    auto* password = screen->add<TextInput>("TxtMDP", "s3cret&=");
    password->setMasked(true);
    auto* picture = screen->add<PictureElement>("icon");
    picture->setSource("skin/mcBtn.png");
    picture->setVisible(false);

    nlohmann::json dump = stage.dump();
    EXPECT_EQ(dump["name"], "stage");
    EXPECT_EQ(dump["kind"], "stage");
    const auto& children = dump["children"][0]["children"];
    // Must stop the test on a wrong count, since reading a const JSON array past its end is
    // undefined.
    ASSERT_EQ(children.size(), 4u);
    const auto& b = children[0];
    EXPECT_EQ(b["name"], "backdrop");
    EXPECT_EQ(b["kind"], "rect");
    EXPECT_EQ(b["x"], 120);
    EXPECT_EQ(b["y"], 70);
    EXPECT_EQ(b["width"], 60);
    EXPECT_EQ(b["height"], 40);
    EXPECT_EQ(b["visible"], true);
    EXPECT_EQ(b["alpha"], 0.5);
    EXPECT_EQ(children[1]["text"], "Salon");
    EXPECT_EQ(children[2]["kind"], "textInput");
    EXPECT_EQ(children[2]["text"], "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    // Searches the serialised text of the whole dump, so the password would be caught under
    // whatever field it appeared.
    EXPECT_EQ(stage.dump().dump().find("s3cret"), std::string::npos);
    // A hidden element stays in the dump, marked as not visible, and keeps its place among the
    // children.
    EXPECT_EQ(children[3]["visible"], false);
    EXPECT_EQ(children[3]["source"], "skin/mcBtn.png");
}

TEST(StageDump, ShowsTheStateOfControls) {
    Stage stage;
    auto* list = stage.add<ListControl>("ListGen", 300, 200);
    list->setItems({{"TV", "1"}, {"Ampli", "2"}});
    list->setSelectedIndex(1);
    stage.add<CheckBox>("Option", "Son")->setChecked(true);
    // The value comes first, then the maximum; the minimum is left at 0.
    stage.add<ProgressBar>("aPb")->setProgress(3, 12);

    nlohmann::json dump = stage.dump();
    const auto& c = dump["children"];
    EXPECT_EQ(c[0]["kind"], "list");
    EXPECT_EQ(c[0]["length"], 2);
    EXPECT_EQ(c[0]["selectedIndex"], 1);
    EXPECT_EQ(c[1]["checked"], true);
    EXPECT_EQ(c[2]["value"], 3);
    EXPECT_EQ(c[2]["maximum"], 12);
    EXPECT_EQ(c[2]["minimum"], 0);
}

} // namespace
