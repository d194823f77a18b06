// Every cell that a new worksheet, or a worksheet after one or two combo choices, colours as an
// input cell is in its application's Tab list, so Tab reaches it; the few exceptions are the
// cells the layouts leave to the mouse and the arrow keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "applications/catalogue.h"
#include "applications_test_support.h"
#include "worksheet/combo_lists.h"

namespace kalv::app {
namespace {

// Input cells that Tab does not visit on purpose.
bool reachedOnlyByMouse(const Worksheet& ws, int cell) {
    const int row = cell / 1000, col = cell % 1000;
    if (ws.TabIndex == 20) {
        const int P = ws.TimserDataPoints;
        if (row == 17 && col == 2) return true;  // number of data points
        if (row >= 5 && row <= P + 4 && (col == 7 || col == 8)) return true;  // the series
        if (row >= P + 7) return true;  // the lower grid, painted by the data-point choice
    }
    return false;
}

std::vector<int> unreachable(const Worksheet& ws) {
    std::vector<int> cells;
    for (std::int32_t cell : InputCellsOutsideTabList(ws.SS, ws.TabIndex, test::kInput))
        if (!reachedOnlyByMouse(ws, cell)) cells.push_back(cell);
    return cells;
}

struct Choice {
    int row, col, index;
};

// The choices a worksheet of the application offers: every item of every combo cell. TIMSER's
// larger data-point counts are left out of the pairs to keep the walk short.
std::vector<Choice> choicesOf(int code, bool inPairs) {
    std::vector<Choice> choices;
    for (const ComboCell& c : ComboCellTable()) {
        if (c.comboCode != code || c.list == ComboListId::ComboFill) continue;
        const int n = static_cast<int>(ParseComboList(ComboListText(c.list)).size());
        const int last = inPairs && c.list == ComboListId::DataPointsList ? 2 : n;
        for (int i = 0; i < last; ++i) choices.push_back({c.row, c.col, i});
    }
    return choices;
}

class TabCrossCheck : public test::ApplicationTest {};

constexpr int kCheckedCodes[] = {9, 16, 10, 15, 6, 11, 19, 20, 2, 5};

TEST_F(TabCrossCheck, NewWorksheets) {
    for (int code : kCheckedCodes) {
        auto ws = newSheet(code);
        EXPECT_EQ(unreachable(*ws), std::vector<int>{}) << ApplicationShortName(code).toStdString();
    }
}

TEST_F(TabCrossCheck, AfterOneChoice) {
    for (int code : kCheckedCodes) {
        for (const Choice& c : choicesOf(code, false)) {
            auto ws = newSheet(code);
            if (!test::chooseIndex(*ws, c.row, c.col, c.index)) continue;  // a shaded cell
            EXPECT_EQ(unreachable(*ws), std::vector<int>{})
                << ApplicationShortName(code).toStdString() << " (" << c.row << "," << c.col
                << ") item " << c.index;
        }
    }
}

TEST_F(TabCrossCheck, AfterTwoChoices) {
    for (int code : kCheckedCodes) {
        const auto choices = choicesOf(code, true);
        for (const Choice& a : choices) {
            for (const Choice& b : choices) {
                auto ws = newSheet(code);
                if (!test::chooseIndex(*ws, a.row, a.col, a.index)) continue;
                if (!test::chooseIndex(*ws, b.row, b.col, b.index)) continue;
                EXPECT_EQ(unreachable(*ws), std::vector<int>{})
                    << ApplicationShortName(code).toStdString() << " (" << a.row << "," << a.col
                    << ") item " << a.index << " then (" << b.row << "," << b.col << ") item "
                    << b.index;
            }
        }
    }
}

// The exceptions are real: each names an input cell that some state of its worksheet has.
// (MATCH's interval cell (10,3), which the choices open for a "New" family, is in its list.)
TEST_F(TabCrossCheck, TheExceptionsOccur) {
    auto timser = newSheet(20);
    ASSERT_TRUE(test::choose(*timser, 17, 2, QStringLiteral("500")));
    const auto outside = InputCellsOutsideTabList(timser->SS, 20, test::kInput);
    for (int cell : {17002, 5007, 504008, 507000, 519040})
        EXPECT_NE(std::find(outside.begin(), outside.end(), cell), outside.end()) << cell;
}

}  // namespace
}  // namespace kalv::app
