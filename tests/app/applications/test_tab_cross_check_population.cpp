// Every cell that a new BENHR, CEBCS, CENCT, FERTCB, FERTPF, ORPHAN, PRESTO, PROJCT, WIDOW or
// QFIVE worksheet colours as an input cell, and every cell that a choice in one of its combo
// cells (or two choices in turn) colours so, is in the application's Tab list. With the
// cross-check of the other ten applications this covers all twenty.
#include <gtest/gtest.h>

#include "applications/catalogue.h"
#include "applications_test_support.h"
#include "worksheet/combo_lists.h"

namespace kalv::app {
namespace {

constexpr int kApplications[] = {1, 3, 4, 7, 8, 12, 13, 14, 17, 18};

struct PopulationChoice {
    int row, col, index;
};

// Every item of every combo cell with a fixed list (the year selector's list comes from a run).
std::vector<PopulationChoice> choicesOf(int code) {
    std::vector<PopulationChoice> choices;
    for (const ComboCell& c : ComboCellTable()) {
        if (c.comboCode != code || c.list == ComboListId::ComboFill) continue;
        const int n = static_cast<int>(ParseComboList(ComboListText(c.list)).size());
        for (int i = 0; i < n; ++i) choices.push_back({c.row, c.col, i});
    }
    return choices;
}

class TabCrossCheckPopulation : public test::ApplicationTest {
  protected:
    static std::unique_ptr<Worksheet> sheet(int code) {
        globals().CommentSlotUsed.fill(false);
        return newSheet(code);
    }
    static std::vector<std::int32_t> outside(const Worksheet& ws) {
        return InputCellsOutsideTabList(ws.SS, ws.TabIndex, test::kInput);
    }
};

TEST_F(TabCrossCheckPopulation, NewWorksheets) {
    for (int code : kApplications) {
        auto ws = sheet(code);
        EXPECT_EQ(outside(*ws), std::vector<std::int32_t>{})
            << ApplicationShortName(code).toStdString();
    }
}

// Pairs cover the states that depend on two choices (a pattern and an open age group, the
// respondents and a month ...); the order of the two is tried both ways.
TEST_F(TabCrossCheckPopulation, AfterOneAndTwoChoices) {
    for (int code : kApplications) {
        const auto choices = choicesOf(code);
        ASSERT_FALSE(choices.empty()) << code;
        for (const PopulationChoice& a : choices) {
            auto one = sheet(code);
            ASSERT_TRUE(test::chooseIndex(*one, a.row, a.col, a.index));
            EXPECT_EQ(outside(*one), std::vector<std::int32_t>{})
                << ApplicationShortName(code).toStdString() << " (" << a.row << "," << a.col
                << ") item " << a.index;
            for (const PopulationChoice& b : choices) {
                if (b.row == a.row && b.col == a.col) continue;
                auto ws = sheet(code);
                ASSERT_TRUE(test::chooseIndex(*ws, a.row, a.col, a.index));
                ASSERT_TRUE(test::chooseIndex(*ws, b.row, b.col, b.index));
                EXPECT_EQ(outside(*ws), std::vector<std::int32_t>{})
                    << ApplicationShortName(code).toStdString() << " (" << a.row << "," << a.col
                    << ") item " << a.index << " then (" << b.row << "," << b.col << ") item "
                    << b.index;
            }
        }
    }
}

}  // namespace
}  // namespace kalv::app
