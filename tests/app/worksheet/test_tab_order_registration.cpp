// An application's registered Tab order, written into the table within the table's bounds. The
// test re-registers ICM's order, so it runs alone in its own program.
#include <gtest/gtest.h>

#include <vector>

#include "program/globals.h"
#include "worksheet/tab_order.h"

namespace kalv::app {
namespace {

constexpr int kICM = 9;

// Five columns of 250 rows: 1250 cells, more than the table holds.
constexpr TabRun kLongOrder[] = {
    TabColumn({1, 1, 250, 5}, 1), TabColumn({1, 1, 250, 5}, 2), TabColumn({1, 1, 250, 5}, 3),
    TabColumn({1, 1, 250, 5}, 4), TabColumn({1, 1, 250, 5}, 5),
};
constexpr TabDataBlock kFourBlocks[] = {
    {0, {10, 1, 20, 2}},
    {3, {30, 4, 40, 5}},
    {6, {50, 7, 60, 8}},
    {9, {70, 10, 80, 11}},
};

TEST(TabOrderRegistration, KeepsTheCellsAndBlocksTheTableHoldsAndNoMore) {
    // A longer order must not run into the block fields, nor a fourth block past the table.
    const TabOrderRegistration icm(kICM, kLongOrder, kFourBlocks);
    BuildTabOrderTable();
    const auto& t = globals().TabOrderTable[kICM];
    EXPECT_EQ(t[0], 1000);
    EXPECT_EQ(t[1], 1001);
    EXPECT_EQ(t[250], 250001);
    EXPECT_EQ(t[251], 1002);
    EXPECT_EQ(t[1000], 250004);
    EXPECT_EQ(std::vector<int>(t.begin() + 1001, t.end()),
              (std::vector<int>{0, 10, 1, 20, 2, 3, 30, 4, 40, 5, 6, 50, 7, 60, 8}));

    // A later registration replaces the earlier one whole; codes outside 1 to 20 are ignored.
    static constexpr TabRun kShortOrder[] = {TabCell({1, 1})};
    const TabOrderRegistration shorter(kICM, kShortOrder, {});
    const TabOrderRegistration none(0, kLongOrder, kFourBlocks);
    const TabOrderRegistration beyond(kTabOrderApplications, kLongOrder, kFourBlocks);
    BuildTabOrderTable();
    EXPECT_EQ(TabOrderCells(kICM), std::vector<std::int32_t>{1001});
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(t[1001], -1);
    EXPECT_TRUE(TabOrderCells(0).empty());
}

}  // namespace
}  // namespace kalv::app
