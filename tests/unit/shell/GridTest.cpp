/*
 * Pins the two point grids on which buttons are placed, the coarse remote grid and the fine one.
 * Each test fetches its grid document, looks up chosen points by their Pos name, compares
 * coordinates as text and then checks the number and order of points. Comparing text means that a
 * change in number formatting, such as 344.95, fails as well.
 */
#include "shell/specificDevice.h"

#include <gtest/gtest.h>

#include <set>

using namespace pupitre;

namespace {
struct Named {
    const char* pos;
    const char* x;
    const char* y;
};

// Gives a null node for an unknown name, which the callers catch with ASSERT_TRUE before they read
// coordinates.
pugi::xml_node point(const XmlDocument& grid, const std::string& pos) {
    return grid->document_element().find_child_by_attribute("Point", "Pos", pos.c_str());
}
} // namespace

TEST(RemoteGrid, NamedPointsCountAndOrder) {
    auto grid = specificDevice::getMatriceXML();
    for (Named n : {Named{"mcX1", "310", "41"}, {"mcX3", "344.95", "41"}, {"mcX2", "379", "41"}, {"mcA1", "39", "136"},
                    {"mcG1", "73", "136"}, {"mcA8", "39", "171"}, {"mcK13", "345", "521"}, {"mcF7", "379", "556"},
                    {"mcK7", "345", "556"}, {"mcA13", "39", "521"}}) {
        auto p = point(grid, n.pos);
        ASSERT_TRUE(p) << n.pos;
        EXPECT_STREQ(p.child_value("PosX"), n.x) << n.pos;
        EXPECT_STREQ(p.child_value("PosY"), n.y) << n.pos;
    }
    std::vector<std::string> order;
    for (auto p : grid->document_element().children("Point")) order.push_back(p.attribute("Pos").value());
    // 146 is the three leading mcX points plus 13 rounds of 11. The size is asserted first because
    // the next check indexes up to 14.
    ASSERT_EQ(order.size(), 146u);
    EXPECT_EQ((std::vector<std::string>{order[0], order[1], order[2], order[3], order[8], order[9], order[14]}),
              (std::vector<std::string>{"mcX1", "mcX3", "mcX2", "mcA1", "mcF1", "mcG1", "mcA2"}));
    // The last point has PosY 521 while mcF7 has 556, so document order is not sorted by height.
    EXPECT_EQ(order.back(), "mcK13");
}

TEST(FineGrid, NamedPointsCountOrderAndNoRowY) {
    auto grid = specificDevice::getMatriceTU();
    // Both steps are 17: column 71 is at 40 + 70 * 17 = 1230. Row Z directly follows X, at 466 +
    // 17 = 483, because there is no row Y.
    for (Named n : {Named{"mcA1", "40", "75"}, {"mcZ1", "40", "483"}, {"mcAA1", "40", "500"}, {"mcAE71", "1230", "568"},
                    {"mcX71", "1230", "466"}}) {
        auto p = point(grid, n.pos);
        ASSERT_TRUE(p) << n.pos;
        EXPECT_STREQ(p.child_value("PosX"), n.x) << n.pos;
        EXPECT_STREQ(p.child_value("PosY"), n.y) << n.pos;
    }
    EXPECT_STREQ(point(grid, "mcAB7").child_value("Li"), "AB");
    EXPECT_STREQ(point(grid, "mcAB7").child_value("Co"), "7");
    std::size_t count = 0;
    std::string previous;
    for (auto p : grid->document_element().children("Point")) {
        EXPECT_STRNE(p.child_value("Li"), "Y");
        ++count;
    }
    // 30 rows, A to Z without Y and then AA to AE, times 71 columns.
    EXPECT_EQ(count, 2130u);
    auto first = grid->document_element().first_child();
    EXPECT_STREQ(first.attribute("Pos").value(), "mcA1");
    EXPECT_STREQ(first.next_sibling().attribute("Pos").value(), "mcA2");
    EXPECT_STREQ(grid->document_element().last_child().attribute("Pos").value(), "mcAE71");
}
