#include "platform/display/TextField.h"
#include "shell/PagedList.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pupitre;
using namespace pupitre::display;

namespace {

struct List {
    explicit List(int count, int columns, int rowsPerPage) {
        for (int i = 0; i < count; ++i) items.push_back(parent.add<Element>("item" + std::to_string(i)));
        pages.attach(parent, *text);
        pages.setItems(items, {.columns = columns, .rowsPerPage = rowsPerPage, .layout = [this](const auto& shown) {
                                   laidOut = shown;
                               }});
    }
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
    for (const Case& c : cases) {
        List list(c.count, c.columns, c.rowsPerPage);
        EXPECT_EQ(list.pages.pageCount(), c.pages) << c.count << " in " << c.columns << " × " << c.rowsPerPage;
        EXPECT_EQ(list.text->visible(), c.pages > 1) << c.count;
    }
}

TEST(PagedList, ShowsAndLaysOutOnlyThePageAndSaysWhichItIs) {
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
    List list(7, 3, 1);
    EXPECT_FALSE(list.pages.swiped(0)) << "a horizontal swipe is not the list's";
    EXPECT_TRUE(list.pages.swiped(-1));
    EXPECT_EQ(list.text->textContent(), "2 / 3");
    EXPECT_TRUE(list.pages.swiped(-1));
    EXPECT_TRUE(list.pages.swiped(-1)) << "past the last page the swipe is still the list's";
    EXPECT_EQ(list.pages.currentPage(), 2);
    EXPECT_TRUE(list.pages.swiped(+1));
    EXPECT_EQ(list.pages.currentPage(), 1);

    List single(3, 3, 1);
    EXPECT_FALSE(single.pages.swiped(-1)) << "one page: the swipe goes on to whoever else wants it";
}

TEST(PagedList, AnElementRemovedMeanwhileIsSkipped) {
    List list(4, 1, 2);
    list.items[1]->removeFromParent();
    list.pages.showPage(0);
    EXPECT_EQ(list.laidOut, (std::vector<Element*>{list.items[0]}));
    list.pages.showPage(1);
    EXPECT_EQ(list.laidOut, (std::vector<Element*>{list.items[2], list.items[3]}));
}
