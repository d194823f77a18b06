// The Tab order table of the twenty applications, its data blocks and the block test.
#include <gtest/gtest.h>

#include <algorithm>

#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {
namespace {

// Encodes a cell as a single number, as the Tab lists store it: cell(29, 3) is 29003, and cell(1,
// 1) is 1001.
int cell(int row, int col) { return row * 1000 + col; }

bool inList(int app, int row, int col) {
    const auto cells = TabOrderCells(app);
    return std::find(cells.begin(), cells.end(), cell(row, col)) != cells.end();
}

TEST(TabOrderTable, CountsFirstAndLastEntriesOfEveryApplication) {
    // The table is filled only by this build step; every later test in the file builds it again
    // before it reads anything.
    runCommand(Command::BuildTabOrderTable);  // as the main window's load builds it
    struct Case {
        int app, count, first, second, last;
    };
    const Case cases[] = {
        {1, 60, cell(1, 1), cell(3, 2), cell(29, 3)},
        {2, 41, cell(1, 1), cell(3, 2), cell(28, 2)},
        {3, 19, cell(1, 1), cell(4, 1), cell(20, 3)},
        {4, 85, cell(1, 1), cell(5, 5), cell(37, 6)},
        {5, 9, cell(1, 1), cell(3, 2), cell(14, 2)},
        {6, 22, cell(1, 1), cell(3, 2), cell(27, 1)},
        {7, 19, cell(1, 1), cell(6, 1), cell(23, 6)},
        {8, 35, cell(1, 1), cell(6, 1), cell(49, 2)},
        {9, 4, cell(1, 1), cell(8, 1), cell(10, 1)},
        {10, 26, cell(1, 1), cell(3, 2), cell(30, 1)},
        {11, 29, cell(1, 1), cell(3, 2), cell(3, 7)},  // with the interval cell (10,3)
        {12, 14, cell(1, 1), cell(3, 2), cell(13, 5)},
        {13, 68, cell(1, 1), cell(3, 2), cell(26, 6)},
        {14, 637, cell(1, 1), cell(3, 3), cell(60, 8)},
        {15, 27, cell(1, 1), cell(3, 2), cell(30, 1)},
        {16, 19, cell(1, 1), cell(6, 1), cell(23, 1)},
        {17, 24, cell(1, 1), cell(3, 1), cell(24, 5)},
        {18, 28, cell(1, 1), cell(3, 2), cell(21, 3)},
        {19, 6, cell(1, 1), cell(4, 2), cell(10, 3)},
        {20, 28, cell(1, 1), cell(3, 2), cell(3, 7)},
    };
    for (const Case& c : cases) {
        const auto cells = TabOrderCells(c.app);
        // Slot 0 of an application's row holds its count, and the cells follow from slot 1. For
        // application 14, the 637 cells fill slots 1 to 637, and slot 638 is the zero end marker.
        // Slot 1000 stays zero and comes right before the data blocks at 1001.
        ASSERT_EQ(globals().TabOrderTable[c.app][0], c.count) << c.app;
        ASSERT_EQ(static_cast<int>(cells.size()), c.count) << c.app;
        EXPECT_EQ(cells.front(), c.first) << c.app;
        EXPECT_EQ(cells[1], c.second) << c.app;
        EXPECT_EQ(cells.back(), c.last) << c.app;
        EXPECT_EQ(globals().TabOrderTable[c.app][c.count + 1], 0) << c.app;  // the end marker
        EXPECT_EQ(globals().TabOrderTable[c.app][1000], 0) << c.app;
        // No cell is listed twice: a repeat would trap Tab in a loop between its copies.
        auto sorted = cells;
        // Sorting puts any repeated cell codes next to each other, where adjacent_find can see
        // them.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.app;
    }
    // Application 0 has no list, so Tab has no cells to visit.
    EXPECT_EQ(TabOrderCells(0).size(), 0u);
}

TEST(TabOrderTable, MatchVisitsTheIntervalCellAfterItsFirstAge) {
    BuildTabOrderTable();
    const auto cells = TabOrderCells(11);
    const auto at = std::find(cells.begin(), cells.end(), cell(10, 2));
    ASSERT_NE(at, cells.end());
    // The interval cell (10,3) must come directly after (10,2), not at the end of the list.
    EXPECT_EQ(*(at + 1), cell(10, 3));
}

TEST(TabOrderTable, ListsFollowTheLayoutsInOrder) {
    BuildTabOrderTable();
    EXPECT_EQ(TabOrderCells(9), (std::vector<std::int32_t>{1001, 8001, 9001, 10001}));
    EXPECT_EQ(TabOrderCells(19), (std::vector<std::int32_t>{1001, 4002, 8002, 9002, 10002, 10003}));
    // PROJCT: the per-column blocks 12 to 16 come between the right-hand inputs and column 1.
    const auto projct = TabOrderCells(14);
    // The block for column 12 runs from index 46, cell (8,12), to index 146, cell (112,12). Column
    // 13 starts at index 147, and column 1 is only reached at index 551.
    EXPECT_EQ(projct[46], cell(8, 12));
    EXPECT_EQ(projct[47], cell(11, 12));
    EXPECT_EQ(projct[48], cell(14, 12));
    EXPECT_EQ(projct[146], cell(112, 12));
    EXPECT_EQ(projct[147], cell(8, 13));
    EXPECT_EQ(projct[551], cell(20, 1));
    // Input cells left out of a list on purpose: TIMSER's point count and series columns.
    EXPECT_FALSE(inList(20, 17, 2));
    EXPECT_FALSE(inList(20, 5, 7));
    EXPECT_FALSE(inList(20, 5, 8));
}

TEST(TabOrderTable, DataBlocks) {
    BuildTabOrderTable();
    auto fields = [](int app, int b) {
        // Each data block takes five slots from 1001 on, so block 3 sits at 1011 to 1015. From the
        // BlockCheck cases below, the fields read as: key column, top row, left column, bottom
        // row, right column. For PROJCT block 1 that is {6,18,7,22,8}: rows 18 to 22, columns 7
        // and 8, keyed by column 6. A value of -1 in every field marks an unused block.
        const std::int32_t* f = &globals().TabOrderTable[app][1001 + 5 * (b - 1)];
        return std::vector<int>(f, f + 5);
    };
    const std::vector<int> none{-1, -1, -1, -1, -1};
    EXPECT_EQ(fields(1, 1), (std::vector<int>{0, 25, 1, 29, 3}));
    EXPECT_EQ(fields(1, 2), none);
    EXPECT_EQ(fields(4, 1), (std::vector<int>{0, 34, 1, 37, 3}));
    EXPECT_EQ(fields(13, 1), (std::vector<int>{4, 23, 5, 26, 6}));
    EXPECT_EQ(fields(14, 1), (std::vector<int>{6, 18, 7, 22, 8}));
    EXPECT_EQ(fields(14, 2), (std::vector<int>{6, 56, 7, 60, 8}));
    EXPECT_EQ(fields(14, 3), (std::vector<int>{11, 14, 12, 112, 16}));
    for (int app : {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20}) {
        for (int b = 1; b <= 3; ++b) EXPECT_EQ(fields(app, b), none) << app;
    }
}

// BlockCheck is true only for a cell inside a block whose key cell, in the same row, is empty.
// Taking PROJCT block 1, cell (17,7) lies above row 18 and cell (20,9) lies right of column 8, so
// both are false.
TEST(BlockCheck, RowsOfABlockCountOnlyWhileTheirKeyCellIsFilled) {
    BuildTabOrderTable();
    WorksheetModel grid;
    grid.SetRows(125);
    grid.SetCols(39);
    struct Case {
        int app, row, col, keyRow, keyCol;  // keyCol -1: the cell lies in no block
    };
    const Case cases[] = {
        {14, 20, 7, 20, 6},    // PROJCT block 1
        {14, 60, 8, 60, 6},    // block 2
        {14, 50, 14, 50, 11},  // block 3
        {1, 29, 3, 29, 0},     // BENHR
        {4, 34, 1, 34, 0},     // CENCT
        {13, 23, 6, 23, 4},    // PRESTO
        {1, 24, 1, 0, -1},     // BENHR, above its block
        {14, 17, 7, 0, -1},    // PROJCT, above block 1
        {14, 20, 9, 0, -1},    // right of block 1
        {2, 20, 1, 0, -1},     // BESTFT has no blocks
        {9, 8, 1, 0, -1},      // nor has ICM
    };
    for (const Case& c : cases) {
        if (c.keyCol < 0) {
            EXPECT_FALSE(BlockCheck(grid, c.app, c.row, c.col)) << c.app << " " << c.row;
            continue;
        }
        // An empty key cell makes the row count, while any text at all, even a single blank, makes
        // it stop counting.
        grid.SetText(c.keyRow, c.keyCol, QString());
        EXPECT_TRUE(BlockCheck(grid, c.app, c.row, c.col)) << c.app << " " << c.row;
        grid.SetText(c.keyRow, c.keyCol, QStringLiteral(" "));  // a blank counts as filled
        EXPECT_FALSE(BlockCheck(grid, c.app, c.row, c.col)) << c.app << " " << c.row;
        grid.SetText(c.keyRow, c.keyCol, QStringLiteral("1990"));
        EXPECT_FALSE(BlockCheck(grid, c.app, c.row, c.col)) << c.app << " " << c.row;
    }
}

TEST(InputCellsOutsideTabList, NamesTheInputCellsThatTabCannotReach) {
    BuildTabOrderTable();
    // An arbitrary colour value that marks cells as input; the grid and the call only need to
    // agree on it.
    const std::int32_t input = 15661047;
    WorksheetModel grid;
    grid.SetRows(50);
    grid.SetCols(10);
    for (int r : {1, 8, 9, 10}) grid.SetCellBackColor(r, 1, input);
    // ICM's list is exactly 1001, 8001, 9001 and 10001, so input cells in column 1 of rows 1, 8, 9
    // and 10 are all reachable.
    EXPECT_TRUE(InputCellsOutsideTabList(grid, 9, input).empty());
    grid.SetCellBackColor(12, 1, input);
    grid.SetCellBackColor(3, 4, input);
    // The result is in ascending code order, so (3,4), which is 3004, comes before (12,1), which
    // is 12001.
    EXPECT_EQ(InputCellsOutsideTabList(grid, 9, input),
              (std::vector<std::int32_t>{cell(3, 4), cell(12, 1)}));
}

}  // namespace
}  // namespace kalv::app
