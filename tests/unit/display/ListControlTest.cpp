#include "automation/Gestures.h"
#include "EventLog.h"

#include "platform/display/Label.h"
#include "platform/display/ListControl.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using namespace pupitre;
using namespace pupitre::display;
using pupitre::test::EventLog;

namespace {

// Twelve items of 40 points in a 300 by 200 list at (100, 100): five rows in view, 280 points
// of scrolling.
class ListScene : public ::testing::Test {
protected:
    ListScene() {
        dialog = stage.add<Element>("dialog");
        list = dialog->add<ListControl>("ListGen", 300, 200);
        list->setPosition(100, 100);
        list->setRowHeight(40);
        for (int i = 0; i < 12; ++i) list->addItem("Item " + std::to_string(i), std::to_string(100 + i));
        list->on(EventType::Change, [this](Event&) { chosen.push_back(*list->selectedIndex()); });
        dialog->on(EventType::Swipe, log.recorder());
    }
    // The stage point of a row's middle as the list shows it now.
    Point row(int i) const { return {250, 100 + i * 40.0 + 20 - list->scrollPosition()}; }
    void tap(Point p) { Gestures(stage).tap(p); }
    bool rowShown(int i) const { return stage.find("dialog/ListGen/item[" + std::to_string(i) + "]")->visible(); }

    Stage stage;
    Element* dialog;
    ListControl* list;
    std::vector<std::size_t> chosen;
    EventLog log;
};

TEST_F(ListScene, TapSelectsAnItemOnceAndShowsItHighlighted) {
    tap(row(2));
    ASSERT_EQ(chosen, std::vector<std::size_t>{2});
    EXPECT_EQ(list->selectedItem()->label, "Item 2");
    EXPECT_EQ(list->selectedItem()->data, "102");
    Element* highlight = list->getChildByName("selection");
    EXPECT_TRUE(highlight->visible());
    EXPECT_NEAR(highlight->globalBounds().y, 100 + 2 * 40, 2);
    EXPECT_EQ(list->itemLabel(2)->format().color, ControlStyle{}.selectedText);

    tap(row(2)); // the selected item again: no change
    stage.pointerDown(row(1));
    stage.pointerUp(row(3)); // slid from one item to another: no choice
    stage.pointerDown(row(4));
    stage.pointerMove({900, 600});
    stage.pointerUp({900, 600}); // released off the list
    tap({250, 100 + 12 * 40 + 5}); // below the last item: nothing there
    EXPECT_EQ(chosen, std::vector<std::size_t>{2});
}

TEST_F(ListScene, DraggingScrollsWithTheFingerWithoutChoosing) {
    stage.pointerDown({250, 250});
    stage.pointerMove({250, 245}); // within the tap slop
    EXPECT_EQ(list->scrollPosition(), 0);
    stage.pointerMove({250, 150});
    EXPECT_EQ(list->scrollPosition(), 100);
    stage.pointerUp({250, 150});
    EXPECT_TRUE(chosen.empty());
    // Rows 0 and 1 are above the view, 2 is cut by its top edge, 8 is below it.
    EXPECT_FALSE(rowShown(0));
    EXPECT_FALSE(rowShown(1));
    EXPECT_TRUE(rowShown(2));
    EXPECT_TRUE(rowShown(7));
    EXPECT_FALSE(rowShown(8));
    EXPECT_EQ(stage.elementAt({250, 90}), nullptr); // a row above the view does not take the finger

    tap({250, 110}); // local 10 + scroll 100: item 2
    EXPECT_EQ(chosen, std::vector<std::size_t>{2});
}

TEST_F(ListScene, ScrollingStopsAtBothEnds) {
    struct Case {
        double from, to, scroll;
    };
    for (Case c : {Case{150, 290, 0}, {290, 110, 180}, {290, -900, 280}}) {
        list->setScrollPosition(0);
        stage.pointerDown({250, c.from});
        stage.pointerMove({250, c.to});
        EXPECT_EQ(list->scrollPosition(), c.scroll) << c.from << "→" << c.to;
        stage.pointerUp({250, c.to});
    }
}

TEST_F(ListScene, VerticalSwipeTurnsAPageAndStopsThere) {
    // Press and lift with no move between: a swipe, not a drag. Finger upward shows later items.
    stage.pointerDown({250, 280});
    stage.pointerUp({250, 150});
    EXPECT_EQ(list->scrollPosition(), 160);
    stage.pointerDown({250, 150});
    stage.pointerUp({250, 290});
    EXPECT_EQ(list->scrollPosition(), 0);
    EXPECT_TRUE(log.lines.empty());

    // Sideways, the swipe is the screen's: it passes on, and the list neither scrolls nor chooses.
    stage.pointerDown(row(1));
    stage.pointerUp({row(1).x + 150, row(1).y});
    EXPECT_EQ(log.lines, std::vector<std::string>{"swipe ListGen 1,0@dialog"});
    EXPECT_EQ(list->scrollPosition(), 0);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ListScene, ScriptedSwipeEndsWhereTheFingerIsLifted) {
    // Down, one move half-way, up: the drag follows the finger to the lift point.
    stage.pointerDown({250, 280});
    stage.pointerMove({250, 220});
    stage.pointerUp({250, 160});
    EXPECT_EQ(list->scrollPosition(), 120);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ListScene, SelectingByProgramScrollsToTheItemWithoutAnEvent) {
    list->setSelectedIndex(10);
    EXPECT_EQ(list->scrollPosition(), 240);
    EXPECT_TRUE(rowShown(10));
    EXPECT_TRUE(chosen.empty());

    Rect g = stage.find("dialog/ListGen/item[9]")->globalBounds();
    tap({g.x + g.width / 2, g.y + g.height / 2});
    EXPECT_EQ(chosen, std::vector<std::size_t>{9});

    list->setItems({{"TV", "1"}});
    EXPECT_FALSE(list->selectedIndex());
    EXPECT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(list->length(), 1u);
    EXPECT_EQ(stage.find("dialog/ListGen/item[1]"), nullptr);
    list->removeAll();
    EXPECT_EQ(list->length(), 0u);
    EXPECT_FALSE(list->getChildByName("scrollThumb")->visible());
}

TEST_F(ListScene, ChangeListenerMayRemoveTheScreenHoldingTheList) {
    list->on(EventType::Change, [this](Event&) { dialog->removeFromParent(); });
    const Point where = row(3);
    tap(where);
    EXPECT_EQ(stage.find("dialog"), nullptr);
    EXPECT_EQ(chosen, std::vector<std::size_t>{3});
    tap(where);
}

} // namespace
