/*
 * Checks how PagedList cuts a list into pages, turns them on swipes or calls, and reports which
 * page shows. It is exercised in two ways: with elements it hides, shows and lays out itself, and
 * with only a page count, where a draw callback receives the page to draw. Page indices start at 0
 * while the label counts from 1, and the result of swiped tells whether the list keeps the
 * gesture, not whether a page turned. The last fixture sends swipes through a stage, so that event
 * passing is covered too.
 */
#include "automation/Gestures.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/PagedList.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pupitre;
using namespace pupitre::display;

namespace {

// The layout callback captures this to record the elements it is given, so a List must stay where
// it was built. The parent is declared before the text field because the field is created inside
// it.
struct List {
    explicit List(int count, int columns, int rowsPerPage) {
        for (int i = 0; i < count; ++i) items.push_back(parent.add<Element>("item" + std::to_string(i)));
        pages.attach(parent, *text);
        pages.setItems(items, {.columns = columns, .rowsPerPage = rowsPerPage, .layout = [this](const auto& shown) {
                                   laidOut = shown;
                               }});
    }
    // An index counts only while its element is still found by name under the parent and is
    // visible, so a removed item drops out even if its own visible flag is still set.
    std::vector<int> visible() const {
        std::vector<int> shown;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (parent.getChildByName("item" + std::to_string(i)) && items[i]->visible()) shown.push_back(int(i));
        return shown;
    }

    Element parent{"list"};
    TextField* text = parent.add<TextField>("TxtPage");
    std::vector<Element*> items;
    std::vector<Element*> laidOut;
    PagedList pages;
};

} // namespace

TEST(PagedList, CountsPagesFromRowsOfColumns) {
    struct Case {
        int count, columns, rowsPerPage, pages;
    };
    const Case cases[] = {
        {0, 3, 2, 1},  // an empty list still has its one page
        {1, 3, 2, 1},  {6, 3, 2, 1}, {7, 3, 2, 2}, // a seventh choice opens a third row, on page 2
        {12, 3, 2, 2}, {13, 3, 2, 3}, {5, 1, 1, 5},
    };
    // Both divisions round up: 13 items in 3 columns make 5 rows, and 5 rows at 2 per page make 3
    // pages. The page text is shown only when there is more than one page.
    for (const Case& c : cases) {
        List list(c.count, c.columns, c.rowsPerPage);
        EXPECT_EQ(list.pages.pageCount(), c.pages) << c.count << " in " << c.columns << " × " << c.rowsPerPage;
        EXPECT_EQ(list.text->visible(), c.pages > 1) << c.count;
    }
}

TEST(PagedList, ShowsAndLaysOutOnlyThePageAndSaysWhichItIs) {
    // Three per page gives the index groups 0–2, 3–5 and 6–7, so page index 2 holds two items and
    // reads "3 / 3".
    List list(8, 3, 1);
    EXPECT_EQ(list.visible(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.laidOut.size(), 3u);
    EXPECT_EQ(list.text->textContent(), "1 / 3");

    list.pages.showPage(2);
    EXPECT_EQ(list.visible(), (std::vector<int>{6, 7}));
    EXPECT_EQ(list.laidOut, (std::vector<Element*>{list.items[6], list.items[7]}));
    EXPECT_EQ(list.text->textContent(), "3 / 3");

    // Out of range asks for the nearest page there is.
    list.pages.showPage(7);
    EXPECT_EQ(list.pages.currentPage(), 2);
    list.pages.showPage(-1);
    EXPECT_EQ(list.pages.currentPage(), 0);
}

TEST(PagedList, AVerticalSwipeTurnsThePageUpwardToTheNext) {
    // Seven items at three per page make three pages. The arguments are the horizontal and
    // vertical direction, and -1 in the second is an upward swipe.
    List list(7, 3, 1);
    EXPECT_FALSE(list.pages.swiped(-1, 0)) << "a horizontal swipe is not the list's";
    EXPECT_TRUE(list.pages.swiped(0, -1));
    EXPECT_EQ(list.text->textContent(), "2 / 3");
    EXPECT_TRUE(list.pages.swiped(0, -1));
    EXPECT_TRUE(list.pages.swiped(0, -1)) << "past the last page the swipe is still the list's";
    EXPECT_EQ(list.pages.currentPage(), 2);
    EXPECT_TRUE(list.pages.swiped(0, +1));
    EXPECT_EQ(list.pages.currentPage(), 1);

    List single(3, 3, 1);
    EXPECT_FALSE(single.pages.swiped(0, -1)) << "one page: the swipe goes on to whoever else wants it";
}

TEST(PagedList, AnElementRemovedMeanwhileIsSkipped) {
    // The pages are items 0–1 and 2–3. Removing item 1 leaves a gap on page 0 instead of pulling
    // item 2 forward, so page 1 keeps the same two items. Asking for page 0 while it is already
    // shown still lays it out again.
    List list(4, 1, 2);
    list.items[1]->removeFromParent();
    list.pages.showPage(0);
    EXPECT_EQ(list.laidOut, (std::vector<Element*>{list.items[0]}));
    list.pages.showPage(1);
    EXPECT_EQ(list.laidOut, (std::vector<Element*>{list.items[2], list.items[3]}));
}

namespace {

// Pages the owner draws (remote pages, a scrolled list or text): the list only counts, turns
// and tells which page to draw.
struct DrawnPages {
    // The callback must be set before turning is moved into the list. It captures this, so the
    // fixture must not be copied or moved.
    explicit DrawnPages(PagedList::Turning turning) {
        turning.draw = [this](int page) { drawn.push_back(page); };
        pages.setTurning(std::move(turning));
    }
    PagedList pages;
    std::vector<int> drawn;
};

} // namespace

TEST(PagedList, HorizontalPagesTurnTowardTheLeftToTheNextAndDrawOnlyWhenTheyTurn) {
    DrawnPages list({.axis = PagedList::Axis::Horizontal});
    list.pages.setPageCount(3);
    EXPECT_FALSE(list.pages.swiped(0, -1)) << "a vertical swipe is not the list's";
    // From page 0 the swipes lead to 1, 2, 2 and back to 1. The third draws nothing yet returns
    // true, whereas next() returns false at the same end because it reports the turn itself.
    EXPECT_TRUE(list.pages.swiped(-1, 0));
    EXPECT_TRUE(list.pages.swiped(-1, 0));
    EXPECT_TRUE(list.pages.swiped(-1, 0)) << "the last page stays";
    EXPECT_TRUE(list.pages.swiped(+1, 0));
    EXPECT_EQ(list.drawn, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(list.pages.next());
    EXPECT_FALSE(list.pages.next()) << "at the end nothing turns";
    EXPECT_EQ(list.pages.currentPage(), 2);
}

TEST(PagedList, APageChosenBeyondTheLastComesBackOneTurnAtATime) {
    DrawnPages list({.axis = PagedList::Axis::Horizontal});
    list.pages.setPageCount(2);
    // Unlike showPage, setCurrentPage does not clamp to the page count: 5 stays 5 with two pages.
    // From there previous() goes to 4, not to the last counted page.
    list.pages.setCurrentPage(5);
    EXPECT_TRUE(list.drawn.empty()) << "choosing draws nothing: the owner draws when ready";
    EXPECT_FALSE(list.pages.next());
    EXPECT_TRUE(list.pages.previous());
    EXPECT_EQ(list.drawn, (std::vector<int>{4}));

    // A list that shrinks under the page shown keeps it until the next turn back.
    list.pages.setPageCount(1);
    EXPECT_EQ(list.pages.currentPage(), 4);
    EXPECT_TRUE(list.pages.swiped(+1, 0)) << "one page, yet one to turn back from";
    EXPECT_EQ(list.pages.currentPage(), 3);
}

TEST(PagedList, ASwipeTurnsItsStepNeverPastEitherEnd) {
    DrawnPages list({.step = 3});
    list.pages.setPageCount(8);
    // The swipes go 0, 3, 6, then 7 because 9 is past the last index, and the fourth finds no page
    // left to turn to. The swipe back subtracts the full step from 7 and lands on 4.
    for (int i = 0; i < 4; ++i) list.pages.swiped(0, -1);
    list.pages.swiped(0, +1);
    EXPECT_EQ(list.drawn, (std::vector<int>{3, 6, 7, 4})) << "the last step stops at the end";
    // From 4 these two reach 1 and then 0, where a full step would go below zero. That makes six
    // draws in all.
    list.pages.swiped(0, +1);
    list.pages.swiped(0, +1);
    EXPECT_EQ(list.drawn.back(), 0);
    EXPECT_EQ(list.drawn.size(), 6u) << "at the first page a swipe back draws nothing";
}

namespace {

// A list of items on a swipe area of a screen: the screen hears the swipes the list leaves.
struct SwipedList {
    SwipedList(int count, int columns, int rowsPerPage) {
        for (int i = 0; i < count; ++i) items.push_back(area->add<Element>("item" + std::to_string(i)));
        pages.attach(*area, *text);
        pages.setItems(items, {.columns = columns, .rowsPerPage = rowsPerPage});
        screen->on(EventType::Swipe, [this](Event&) { ++passedOn; });
    }
    // The point is the middle of the 400 by 300 area, so the gesture starts on the list and
    // reaches the screen's counter only if the list lets it through.
    void swipe(Gestures::Direction direction) { Gestures(stage).swipe(Point{200, 150}, direction); }

    // The stage comes first because the pointers below are initialised from it, each from the one
    // it is added to.
    Stage stage;
    Element* screen = stage.add<Element>("screen");
    RectElement* area = screen->add<RectElement>("area", Rect{0, 0, 400, 300}, Color{0x000000, 1});
    TextField* text = screen->add<TextField>("TxtPage");
    std::vector<Element*> items;
    PagedList pages;
    int passedOn = 0;
};

} // namespace

TEST(PagedList, ASwipeStopsAtTheAreaOnlyWhenTheListTurnsAlongIt) {
    using enum Gestures::Direction;
    struct Case {
        int count;
        std::vector<Gestures::Direction> swipes;
        int page;
        int passedOn;
        const char* label;
    };
    const Case cases[] = {
        {3, {Up}, 0, 1, "1 / 1"},              // one page: the screen below has the swipe
        {7, {Up}, 1, 0, "2 / 3"},              // several: the list has it
        {7, {Left, Right}, 0, 2, "1 / 3"},     // across the list's axis: the screen's
        {7, {Up, Up, Up, Down}, 1, 0, "2 / 3"}, // the last page holds the swipe that goes nowhere
        {7, {Down}, 0, 0, "1 / 3"},             // so does the first
    };
    for (const Case& c : cases) {
        SwipedList list(c.count, 3, 1);
        for (auto direction : c.swipes) list.swipe(direction);
        EXPECT_EQ(list.pages.currentPage(), c.page) << c.count << " items, " << c.swipes.size() << " swipes";
        EXPECT_EQ(list.passedOn, c.passedOn) << c.count << " items, " << c.swipes.size() << " swipes";
        EXPECT_EQ(list.text->textContent(), c.label);
    }
}

TEST(PagedList, NewItemsStartAgainOnTheFirstPage) {
    SwipedList list(9, 3, 1);
    list.pages.showPage(2);
    // Nine items had three pages and the last was showing. Four items make two pages, so item 3
    // now belongs to the hidden second page. No layout callback is given here, which the list
    // accepts.
    std::vector<Element*> fewer(list.items.begin(), list.items.begin() + 4);
    list.pages.setItems(fewer, {.columns = 3, .rowsPerPage = 1});
    EXPECT_EQ(list.pages.currentPage(), 0);
    EXPECT_EQ(list.text->textContent(), "1 / 2");
    EXPECT_TRUE(list.items[0]->visible());
    EXPECT_FALSE(list.items[3]->visible());
}
