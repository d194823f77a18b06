// The WIDOW and ORPHAN worksheets: their new layouts, and WIDOW's respondents, which take the
// age group 20-25 out of the input (its proportion kept) and put it back.
#include <gtest/gtest.h>

#include "applications/orphan_layout.h"
#include "applications/widow_layout.h"
#include "applications_test_support.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {

// Short local names for the proportion ranges of the two layouts. The state tests walk rows Row1
// to Row2 of column Col1 of each range and expect every one of those cells to take input on a new
// worksheet.
constexpr CellRange kWidowProportions = widow::kProportions;
constexpr CellRange kOrphanProportions = orphan::kProportions;

using namespace test;

// These are the application codes that newSheet takes to open a worksheet of each application. The
// fixtures below pass kWIDOW and the ORPHAN tests pass kORPHAN.
constexpr int kORPHAN = 12;
constexpr int kWIDOW = 17;

// These are the respondents items as choose matches them by text. Choosing kMale sets
// ComboVariableSex to 1 and choosing kFemale sets it to 2, as the tests below check.
const QString kMale = QStringLiteral("Male Respondents (for female life table)");
const QString kFemale = QStringLiteral("Female Respondents (for male life table)");

// Each test gets a fresh WIDOW worksheet from SetUp. The untitled counter is reset before the
// sheet is created, so the caption reads Untitled1 whatever tests ran earlier.
class WidowTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        ws = newSheet(kWIDOW);
    }
    std::unique_ptr<Worksheet> ws;
};

// The whole new worksheet is checked against the reviewed golden JSON. The expected line tuples
// are passed to expectLines as they stand.
TEST_F(WidowTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_widow.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, {
                         {7, 0, 8, 1, 0, 1, 0, 1, 0, 0},
                         {4, 4, 6, 4, 1, 1, 0, 1, 0, 0},
                         {3, 5, 6, 5, 1, 1, 1, 1, 0, 0},
                     });
}

// On a new WIDOW sheet both combo variables start at -1, meaning nothing has been chosen yet. The
// ORPHAN state test below expects the sex variable to stay 0 instead.
TEST_F(WidowTemplate, NewWorksheetState) {
    EXPECT_EQ(ws->Caption.Get(), "Selected application is WIDOW  (Untitled1)");
    EXPECT_EQ(ws->ComboVariableSex, -1);
    EXPECT_EQ(ws->ComboVariableMonth1, -1);
    // All eight proportions take input until the respondents are chosen; row 3 of the boxed
    // column is empty.
    for (int r = kWidowProportions.Row1; r <= kWidowProportions.Row2; ++r)
        EXPECT_TRUE(isInput(*ws, r, kWidowProportions.Col1)) << r;
    EXPECT_EQ(ws->SS.Text(widow::kProportionHeading), "");
    EXPECT_EQ(ws->SS.Text(4, 5), "  Proportion");
    EXPECT_EQ(ws->SS.Text(widow::kFirstAgeGroup), "    20 - 25");
    EXPECT_EQ(ws->SS.Text(14, 4), "    55 - 60");
    // Rows 15 to 27 of column 5 lie below the proportion range and stay protected.
    for (int r = 15; r <= 27; ++r) EXPECT_TRUE(isProtected(*ws, r, 5)) << r;
    EXPECT_EQ(ws->SS.ColFormat(5), "0.0000");
    // Every column is 1020 wide except column 7 (1428) and columns 9 and 22 (1122). For example, c
    // = 8 expects 1020 and c = 22 expects 1122.
    for (int c = 0; c < ws->SS.Cols(); ++c) {
        const int w = c == 7 ? 1428 : (c == 9 || c == 22) ? 1122 : 1020;
        EXPECT_EQ(ws->SS.ColWidth(c), w) << c;
    }
}

// Choosing female respondents on a new sheet keeps the 20-25 age group and its empty proportion
// cell as input. It also fills both headings.
TEST_F(WidowTemplate, FemaleRespondentsOnANewWorksheet) {
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kFemale));
    EXPECT_EQ(ws->ComboVariableSex, 2);
    EXPECT_TRUE(isInput(*ws, widow::kFirstProportion));
    EXPECT_EQ(ws->SS.Text(widow::kFirstAgeGroup), "    20 - 25");
    EXPECT_EQ(ws->SS.Text(widow::kFirstProportion), "");
    EXPECT_EQ(ws->SS.Text(widow::kProportionHeading), "  Proportion");
    EXPECT_EQ(ws->SS.Text(widow::kRespondentsHeading), "   Females");
}

// The typed proportion 0.98 must survive the male choice. That choice blanks the age label and the
// cell, protects the cell, and moves the text into SavedCellTexts[0]. Choosing female afterwards
// writes 0.98 back and makes the cell input again.
TEST_F(WidowTemplate, MaleRespondentsTakeOutTheAgeGroup20To25) {
    ws->SS.SetText(widow::kFirstProportion, "0.98");
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kMale));
    EXPECT_EQ(ws->ComboVariableSex, 1);
    EXPECT_EQ(texts(*ws, 5, 3, 6),
              (QStringList{"  Proportion", "     Males", "       not", "  widowed"}));
    EXPECT_EQ(ws->SS.Text(widow::kFirstAgeGroup), "");
    EXPECT_EQ(ws->SS.Text(widow::kFirstProportion), "");
    EXPECT_TRUE(isProtected(*ws, widow::kFirstProportion));
    EXPECT_EQ(ws->SavedCellTexts[0], "0.98");
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kFemale));
    EXPECT_EQ(ws->SS.Text(widow::kFirstProportion), "0.98");
    EXPECT_TRUE(isInput(*ws, widow::kFirstProportion));
}

// The store keeps the last proportion that male respondents took out; female respondents
// bring it back only into an empty cell.
TEST_F(WidowTemplate, StoredProportionAcrossChoices) {
    // Trace: 0.97 is saved by the first male choice. The second male choice finds an empty cell,
    // so the store keeps 0.97. The female choice restores it. Then, with 0.95 in the cell and 0.10
    // in the store, a female choice leaves both as they are, because the cell is not empty.
    ws->SS.SetText(widow::kFirstProportion, "0.97");
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kMale));
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kMale));  // the cell is empty now: the store stays
    EXPECT_EQ(ws->SavedCellTexts[0], "0.97");
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kFemale));
    EXPECT_EQ(ws->SS.Text(widow::kFirstProportion), "0.97");
    ws->SS.SetText(widow::kFirstProportion, "0.95");
    ws->SavedCellTexts[0] = "0.10";
    ASSERT_TRUE(choose(*ws, widow::kRespondents, kFemale));
    EXPECT_EQ(ws->SS.Text(widow::kFirstProportion), "0.95");
    EXPECT_EQ(ws->SavedCellTexts[0], "0.10");
}

// A respondents code from outside the list changes no cell.
TEST_F(WidowTemplate, UnknownRespondentsChangeNothing) {
    // rebuildWithItem puts an item coded 7 into the respondents combo. The code still reaches
    // ComboVariableSex, but the snapshot comparison shows that no cell differs.
    const Snapshot before = snapshot(*ws);
    rebuildWithItem(*ws, widow::kRespondents, "#7;seven", 0);
    EXPECT_EQ(ws->ComboVariableSex, 7);
    EXPECT_TRUE(changedCells(before, snapshot(*ws)).empty());
}

// Choosing June sets the month variable to 6. The snapshot comparison reports exactly one changed
// cell, so no other part of the sheet moves.
TEST_F(WidowTemplate, MonthChangesNoOtherCell) {
    const Snapshot before = snapshot(*ws);
    ASSERT_TRUE(choose(*ws, widow::kMonth, "June"));
    EXPECT_EQ(ws->ComboVariableMonth1, 6);
    EXPECT_EQ(changedCells(before, snapshot(*ws)), std::vector<std::int32_t>{4001});
}

// Unlike the WIDOW fixture, SetUp creates no sheet. Each ORPHAN test opens its own with newSheet
// after the counter reset.
class OrphanTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        globals().UntitledCounter = 0;  // the captions name the first untitled worksheet
    }
};

TEST_F(OrphanTemplate, NewWorksheetAsReviewed) {
    const auto ws = newSheet(kORPHAN);
    KALV_EXPECT_GOLDEN("new_orphan.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, {
                         {7, 0, 8, 1, 0, 1, 0, 1, 0, 0},
                         {4, 4, 6, 4, 1, 1, 0, 1, 0, 0},
                         {3, 5, 6, 5, 1, 1, 1, 1, 0, 0},
                     });
}

TEST_F(OrphanTemplate, NewWorksheetState) {
    const auto ws = newSheet(kORPHAN);
    EXPECT_EQ(ws->Caption.Get(), "Selected application is ORPHAN (Untitled1)");
    EXPECT_EQ(ws->ComboVariableMonth1, -1);
    EXPECT_EQ(ws->ComboVariableSex, 0);  // not reset: a new window's 0
    // ORPHAN's age groups start at 15-20, not at WIDOW's 20-25. The 15-20 group appears both in
    // the label cell of column 0 and in column 4.
    EXPECT_EQ(ws->SS.Text(9, 0), "    15 - 20:");
    EXPECT_EQ(ws->SS.Text(7, 4), "    15 - 20");
    EXPECT_EQ(ws->SS.Text(13, 4), "    45 - 50");
    for (int r = kOrphanProportions.Row1; r <= kOrphanProportions.Row2; ++r)
        EXPECT_TRUE(isInput(*ws, r, kOrphanProportions.Col1)) << r;
    // Row 14 of column 5, just past the last age group 45-50, is protected.
    EXPECT_TRUE(isProtected(*ws, 14, 5));
    // The formats cover whole columns, the title cell of column 1 included.
    EXPECT_EQ(ws->SS.ColFormat(5), "0.0000");
    EXPECT_EQ(ws->SS.ColFormat(1), "0.000");
    // Every column is 1020 wide except column 12 (1632) and columns 5, 14 and 27 (1122). The loop
    // checks every one of SS.Cols() columns.
    for (int c = 0; c < ws->SS.Cols(); ++c) {
        const int w = c == 12 ? 1632 : (c == 5 || c == 14 || c == 27) ? 1122 : 1020;
        EXPECT_EQ(ws->SS.ColWidth(c), w) << c;
    }
}

// Choosing February sets the month variable to 2. The snapshot comparison must show a single
// changed cell.
TEST_F(OrphanTemplate, MonthChangesNoOtherCell) {
    const auto ws = newSheet(kORPHAN);
    const Snapshot before = snapshot(*ws);
    ASSERT_TRUE(choose(*ws, orphan::kMonth, "February"));
    EXPECT_EQ(ws->ComboVariableMonth1, 2);
    EXPECT_EQ(changedCells(before, snapshot(*ws)), std::vector<std::int32_t>{3002});
}

}  // namespace
}  // namespace kalv::app
