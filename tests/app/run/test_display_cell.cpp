// DisplayCell on a headless worksheet of 126 rows and 11 columns, whose visible area shows
// about eleven rows and seven columns.
#include <gtest/gtest.h>

#include "common/run_error.h"
#include "headless_grid.h"
#include "run/run_frame.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using Grid = test::HeadlessGrid;

// Marks a field of Case that the test does not check.
constexpr int kAny = -1;

// The four inputs are the range's first and last corners. startTop and startLeft set the scroll
// before the call.
struct Case {
    const char* what;
    int inRow, inCol, inRow2, inCol2;
    int startTop, startLeft;
    int top, left;         // kAny: not checked
    int seenRow, seenCol;  // a cell that must be in view afterwards
};

TEST(DisplayCell, ScrollsTheRangeIntoView) {
    // On a grid of 126 rows the last row is 125, so a range reaching row 300 is cut there. Row 999
    // as the last row makes the first row the top row, and 1000 leaves the top row as it was; the
    // same holds for columns.
    const Case cases[] = {
        {"typical call: rows 5 to 10 of column 1, from far below", 5, 1, 10, 1, 60, 0, 5, 0, 10, 1},
        {"range in view already: nothing moves", 5, 1, 10, 1, 0, 0, 0, 0, 10, 1},
        {"row 0 is raised to 1", 0, 0, 0, 0, 60, 0, 1, 0, 1, 0},
        {"range too tall: its first corner wins", 8, 0, 29, 1, 0, 0, 8, 0, 8, 0},
        {"range beyond the grid is cut at the last row and column", 120, 0, 300, 40, 0, 0, kAny, 0,
         125, 0},
        {"last row below the first shows the single first row", 30, 1, 2, 1, 0, 0, kAny, 0, 30, 1},
        {"999 makes the first row the top row", 20, 0, 999, 1, 0, 0, 20, 0, 20, 0},
        {"999 makes the first column the left column", 5, 4, 5, 999, 0, 0, 0, 4, 5, 4},
        {"1000 keeps the top row, horizontal scrolling stays", 80, 9, 1000, 10, 3, 0, 3, kAny, kAny,
         9},
        {"1000 keeps the left column", 40, 9, 40, 1000, 0, 2, kAny, 2, 40, kAny},
        {"negative first column is raised to 0", 6, -3, 6, -3, 0, 4, 0, 0, 6, 0},
    };
    // A fresh grid per case, so no scroll carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g;
        g.SS.SetTopRow(c.startTop);
        g.SS.SetLeftCol(c.startLeft);
        DisplayCell(g, c.inRow, c.inCol, c.inRow2, c.inCol2);
        if (c.top != kAny) {
            EXPECT_EQ(g.SS.TopRow(), c.top);
        }
        if (c.left != kAny) {
            EXPECT_EQ(g.SS.LeftCol(), c.left);
        }
        if (c.seenRow != kAny) {
            EXPECT_TRUE(g.rowVisible(c.seenRow));
        }
        if (c.seenCol != kAny) {
            EXPECT_TRUE(g.colVisible(c.seenCol));
        }
    }
}

TEST(DisplayCell, LastCornerComesIntoViewWhenTheRangeFits) {
    Grid g;
    g.SS.SetTopRow(0);
    // Six rows fit in about eleven visible rows, so both the first and last rows come into view.
    DisplayCell(g, 15, 0, 20, 1);
    EXPECT_TRUE(g.rowVisible(15));
    EXPECT_TRUE(g.rowVisible(20));
}

TEST(DisplayCell, WithoutAnActiveWorksheetIsError91) {
    // The application is set up first, so the only thing missing is the main form.
    test::application();
    globals().MainForm = nullptr;
    try {
        DisplayCell(5, 1, 10, 1);
        // Reached only if DisplayCell returns without throwing.
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), err::ObjectNotSet);
    }
}

}  // namespace
}  // namespace kalv::app
