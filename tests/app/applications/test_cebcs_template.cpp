// The CEBCS worksheet: its new layout, and choices that only record what the data are.
#include <gtest/gtest.h>

#include "applications/cebcs_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

constexpr int kCEBCS = 3;

class CebcsTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        ws = newSheet(kCEBCS);
    }
    std::unique_ptr<Worksheet> ws;
};

TEST_F(CebcsTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_cebcs.json", WorksheetJson(*ws).toStdString());
    // Row 9 of the data columns has no line between them; the line left of column 2 is the
    // right line of the first range.
    expectLines(*ws, {
                         {9, 0, 12, 1, 1, 1, 1, 1, 1, 0},
                         {9, 2, 9, 3, 0, 1, 1, 1, 0, 0},
                         {10, 2, 12, 3, 0, 0, 1, 1, 1, 0},
                     });
}

TEST_F(CebcsTemplate, NewWorksheetState) {
    EXPECT_EQ(ws->Caption.Get(), "Selected application is CEBCS  (Untitled1)");
    EXPECT_EQ(ws->ComboVariableMonth1, -1);
    EXPECT_EQ(ws->ComboVariableFertilityTabulation, -1);
    EXPECT_EQ(ws->StartLowerGrid, 52);
    // The only input cells above the data block.
    for (int r = 1; r <= 13; ++r) {
        for (int c = 0; c < ws->SS.Cols(); ++c) {
            const bool input = c == 1 && (r == 1 || (r >= 4 && r <= 7));
            EXPECT_EQ(isInput(*ws, r, c), input) << r << "," << c;
        }
    }
    for (int r = 14; r <= 20; ++r) {
        EXPECT_TRUE(isProtected(*ws, r, 0) && isProtected(*ws, r, 1)) << r;
        EXPECT_TRUE(isInput(*ws, r, 2) && isInput(*ws, r, 3)) << r;
    }
    // The same text heads a duration row and an age row.
    EXPECT_EQ(ws->SS.Text(17, 1), "    15 - 20");
    EXPECT_EQ(ws->SS.Text(14, 0), "    15 - 20");
    // Three decimals over the whole of columns 2 and 3, output rows as well.
    EXPECT_EQ(ws->SS.ColFormat(2), "0.000");
    EXPECT_EQ(ws->SS.ColFormat(3), "0.000");
    ws->SS.SetNumber(55, 2, 1.23456);
    EXPECT_EQ(ws->SS.DisplayText(55, 2), "1.235");
    for (int c = 0; c < ws->SS.Cols(); ++c) EXPECT_EQ(ws->SS.ColWidth(c), c == 0 ? 1071 : 1020);
}

TEST_F(CebcsTemplate, TabulationAndMonthOnlyStoreTheirCode) {
    struct Case {
        Cell cell;
        QString item;
        std::int32_t Worksheet::*member;
        std::int32_t code;
    };
    const Case cases[] = {
        {cebcs::kTabulation, "By Age of Mother", &Worksheet::ComboVariableFertilityTabulation, 1},
        {cebcs::kTabulation, "By Duration of Marriage",
         &Worksheet::ComboVariableFertilityTabulation, 2},
        {cebcs::kMonth, "August", &Worksheet::ComboVariableMonth1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const Snapshot before = snapshot(*ws);
        ASSERT_TRUE(choose(*ws, c.cell, c.item));
        EXPECT_EQ((*ws).*(c.member), c.code);
        EXPECT_EQ(changedCells(before, snapshot(*ws)),
                  std::vector<std::int32_t>{c.cell.Row * 1000 + c.cell.Col});
    }
    // Data typed afterwards reaches the rebuild and stores nothing.
    ws->SS.SetText(cebcs::kEverBorn.Row1, cebcs::kEverBorn.Col1, "1.5");
    EXPECT_EQ(ws->ComboVariableMonth1, 8);
    EXPECT_EQ(ws->ComboVariableFertilityTabulation, 2);
    EXPECT_TRUE(ws->EditFlag);
}

}  // namespace
}  // namespace kalv::app
