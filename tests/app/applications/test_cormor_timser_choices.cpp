// The choices of the CORMOR and TIMSER worksheets: indicator and interval, family and the
// user-defined model, the life-table column, and TIMSER's number of data points.
#include <gtest/gtest.h>

#include "applications/cormor_layout.h"
#include "applications/timser_layout.h"
#include "applications_test_support.h"

namespace kalv::app {
namespace {

using test::choose;
using test::isInput;
using test::isProtected;

class CormorTimser : public test::ApplicationTest {};

// Sequence numbers rewritten for data points beyond the first hundred are painted in this colour.
constexpr Colour kMagenta = 0xFF00FF;
constexpr CellRange kModel = timser::kUserModelValues;

QString sequenceNumber(int k) {
    // Numbers up to 999 get eight leading blanks and longer ones get six. For example, 250 gives
    // eight blanks and then " 250. ".
    return QString(k <= 999 ? 8 : 6, u' ') + QStringLiteral(" %1. ").arg(k);
}

TEST_F(CormorTimser, FiveHundredDataPoints) {
    auto ws = newSheet(20);
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("500")));
    // "500" is item 2 of the data-points list, so its code is 2.
    EXPECT_EQ(ws->ComboVariableTimserRows, 2);
    EXPECT_EQ(ws->TimserDataPoints, 500);
    // The layout follows the count. Data point k sits on row k + 4, the grid has count + 20 rows,
    // and the lower grid starts at count + 7, which gives 520 and 507 here.
    EXPECT_EQ(ws->SS.Rows(), 520);
    EXPECT_EQ(ws->StartLowerGrid, 507);
    for (int k : {101, 250, 500}) {
        EXPECT_EQ(ws->SS.Text(k + 4, 6), sequenceNumber(k)) << k;
        EXPECT_EQ(ws->SS.CellForeColor(k + 4, 6), kMagenta) << k;
    }
    // Row 104 holds point 100, whose number keeps its original colour.
    EXPECT_EQ(ws->SS.CellForeColor(104, 6), 0);  // the first hundred are never rewritten
    for (int r : {5, 104, 105, 504}) {
        EXPECT_TRUE(isInput(*ws, r, 7)) << r;
        EXPECT_TRUE(isInput(*ws, r, 8)) << r;
    }
    EXPECT_TRUE(isProtected(*ws, 300, 6));
    EXPECT_TRUE(isProtected(*ws, 300, 9));
    // Rows 505 and 506 lie between the last data row and the lower grid, so they stay protected.
    for (int r : {505, 506}) EXPECT_TRUE(isProtected(*ws, r, 7)) << r;
    for (int r : {507, 519}) EXPECT_TRUE(isInput(*ws, r, 0) && isInput(*ws, r, 40)) << r;
    EXPECT_EQ(ws->SS.Text(505, 6), "");
}

TEST_F(CormorTimser, TenThousandDataPoints) {
    auto ws = newSheet(20);
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("10000")));
    EXPECT_EQ(ws->SS.Rows(), 10020);
    EXPECT_EQ(ws->StartLowerGrid, 10007);
    // The number at row 1004 (point 1000) is the first to use six blanks.
    EXPECT_EQ(ws->SS.Text(1003, 6), QString(8, u' ') + " 999. ");
    EXPECT_EQ(ws->SS.Text(1004, 6), QString(6, u' ') + " 1000. ");
    EXPECT_EQ(ws->SS.Text(10004, 6), QString(6, u' ') + " 10000. ");
    // FillerText ends as the six-blank padding of the longest number.
    EXPECT_EQ(ws->FillerText, QString(6, u' '));
    EXPECT_TRUE(isInput(*ws, 10004, 8));
    EXPECT_TRUE(isProtected(*ws, 10005, 8));
    EXPECT_TRUE(isInput(*ws, 10019, 40));
}

TEST_F(CormorTimser, FewerDataPointsKeepTheTextsOfTheRowsThatStay) {
    auto ws = newSheet(20);
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("500")));
    for (int r : {105, 106, 107, 119, 300}) {
        ws->SS.SetText(r, 7, QStringLiteral("label %1").arg(r));
        ws->SS.SetText(r, 8, QStringLiteral("%1").arg(r));
    }
    // Going from 500 to 100 shrinks the grid to 120 rows and moves the lower grid up to row 107.
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("100")));
    EXPECT_EQ(ws->TimserDataPoints, 100);
    EXPECT_EQ(ws->SS.Rows(), 120);
    EXPECT_EQ(ws->StartLowerGrid, 107);
    // Rows 105 and 106 fall into the gap before the lower grid. They become protected, but their
    // texts stay.
    for (int r : {105, 106}) {
        EXPECT_TRUE(isProtected(*ws, r, 7)) << r;
        EXPECT_EQ(ws->SS.Text(r, 8), QString::number(r));
    }
    // Rows 107 to 119 become lower-grid input rows, and they keep the labels typed into them.
    for (int r : {107, 119}) {
        EXPECT_TRUE(isInput(*ws, r, 8)) << r;
        EXPECT_EQ(ws->SS.Text(r, 7), QStringLiteral("label %1").arg(r));
    }
    // Sequence numbers past 100 are cleared, while row 104 still reads 100.
    for (int r = 105; r <= 119; ++r) EXPECT_EQ(ws->SS.Text(r, 6), "") << r;
    EXPECT_EQ(ws->SS.Text(104, 6), QString(9, u' ') + "100. ");
}

TEST_F(CormorTimser, MoreDataPointsTurnTheOldLowerGridIntoDataRows) {
    auto ws = newSheet(20);
    // Row 110 is inside the lower grid of the starting 100-point layout.
    ws->SS.SetText(110, 3, QStringLiteral("kept"));
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("1000")));
    EXPECT_EQ(ws->SS.Text(110, 3), "kept");
    EXPECT_TRUE(isProtected(*ws, 110, 3));
    // With 1000 points, row 110 becomes data row 106 (110 - 4). Its old text is kept, but the cell
    // is now protected.
    EXPECT_EQ(ws->SS.Text(110, 6), sequenceNumber(106));
    EXPECT_EQ(ws->SS.Text(1000, 3), "");
}

TEST_F(CormorTimser, OneHundredOnANewWorksheetOnlyPaintsTheLowerGrid) {
    auto ws = newSheet(20);
    const auto before = test::snapshot(*ws);
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("100")));
    const auto after = test::snapshot(*ws);
    EXPECT_EQ(before.texts.size(), after.texts.size());
    for (std::size_t i = 0; i < after.texts.size(); ++i) {
        // Texts are indexed as row * 41 + col, so the one cell skipped is the choice itself.
        if (i == static_cast<std::size_t>(timser::kDataPoints.Row * 41 + timser::kDataPoints.Col))
            continue;
        EXPECT_EQ(before.texts[i], after.texts[i]) << i / 41 << "," << i % 41;
    }
    // Only the lower grid's input formatting is applied. No text changes.
    for (int r = 107; r <= 119; ++r) EXPECT_TRUE(isInput(*ws, r, 0) && isInput(*ws, r, 40)) << r;
}

// A data-point cell that holds no item of the list keeps the number of data points and lays
// the rows out again for it.
TEST_F(CormorTimser, ADataPointTextThatIsNoItemKeepsTheCount) {
    auto ws = newSheet(20);
    ASSERT_TRUE(choose(*ws, timser::kDataPoints, QStringLiteral("500")));
    ws->SS.SetText(timser::kDataPoints, QStringLiteral("750"));
    // A text that is not in the list gives item code 0. The layout is still redone for the 500
    // points already set.
    EXPECT_EQ(ws->ComboVariableTimserRows, 0);
    EXPECT_EQ(ws->TimserDataPoints, 500);
    EXPECT_EQ(ws->SS.Rows(), 520);
}

TEST_F(CormorTimser, CormorIntervalCell) {
    auto ws = newSheet(19);
    ASSERT_TRUE(choose(*ws, cormor::kSex, QStringLiteral("Males")));
    EXPECT_EQ(ws->ComboVariableSex, 1);
    ASSERT_TRUE(choose(*ws, cormor::kIndicator, QStringLiteral("q(x,n)")));
    // An indicator over an age interval, such as q(x,n), relabels the age cell and opens the
    // interval cell.
    EXPECT_EQ(ws->SS.Text(cormor::kAgeLabel), "at ages (x,n):");
    EXPECT_TRUE(isInput(*ws, cormor::kInterval));
    ws->SS.SetText(cormor::kInterval, QStringLiteral("15"));
    ASSERT_TRUE(choose(*ws, cormor::kIndicator, QStringLiteral("e(x)")));
    EXPECT_EQ(ws->ComboVariableDataType, 4);
    EXPECT_EQ(ws->SS.Text(cormor::kAgeLabel), "at age x:");
    EXPECT_TRUE(isProtected(*ws, cormor::kInterval));
    // A single-age indicator such as e(x) protects the interval cell and empties it.
    EXPECT_EQ(ws->SS.Text(cormor::kInterval), "");
    ASSERT_TRUE(choose(*ws, cormor::kIndicator, QStringLiteral("m(x,n)")));
    // The 15 typed earlier comes back when an interval indicator is chosen again, so the value is
    // kept aside while the cell is empty.
    EXPECT_EQ(ws->SS.Text(cormor::kInterval), "15");
    ASSERT_TRUE(choose(*ws, cormor::kIndicator, QStringLiteral("l(x)")));
    EXPECT_TRUE(isProtected(*ws, cormor::kInterval));
}

TEST_F(CormorTimser, TimserFamilyAndIndicator) {
    auto ws = newSheet(20);
    ASSERT_TRUE(choose(*ws, timser::kIndicator, QStringLiteral("q(x,n)")));
    ASSERT_TRUE(choose(*ws, timser::kFamily, QStringLiteral("Coale-Demeny South")));
    EXPECT_EQ(ws->ComboVariableRegion, 9);
    // The label depends on the family as well as the indicator. Coale-Demeny South gives a single
    // age even for q(x,n), while New Coale-Demeny South gives ages (x,n).
    EXPECT_EQ(ws->SS.Text(timser::kAgeLabel), "at age x:");
    ASSERT_TRUE(choose(*ws, timser::kFamily, QStringLiteral("New Coale-Demeny South")));
    EXPECT_EQ(ws->SS.Text(timser::kAgeLabel), "at ages (x,n):");
    EXPECT_TRUE(isInput(*ws, timser::kInterval));
    ASSERT_TRUE(choose(*ws, timser::kIndicator, QStringLiteral("l(x)")));
    EXPECT_EQ(ws->SS.Text(timser::kAgeLabel), "at age x:");

    ASSERT_TRUE(choose(*ws, timser::kFamily, QStringLiteral("User-Defined Model")));
    EXPECT_TRUE(isInput(*ws, timser::kUserModelTitle));
    EXPECT_TRUE(isInput(*ws, kModel.Row1, kModel.Col1) && isInput(*ws, kModel.Row2, kModel.Col2));
    EXPECT_EQ(ws->SS.Text(16, 1), "User defined");
    EXPECT_EQ(ws->SS.Text(18, 0), "     0 -   1");
    // The model's headings take column 0 of rows 16 and 17, where the note on extra data points
    // and the data-point cell's label would run under them; other families give them back.
    EXPECT_EQ(ws->SS.Text(16, 0), "");
    EXPECT_EQ(ws->SS.Text(17, 0), "Age Group");
    ws->SS.SetText(timser::kUserModelTitle, QStringLiteral("own pattern"));
    ASSERT_TRUE(choose(*ws, timser::kFamily, QStringLiteral("Orvanta General")));
    // Leaving the user-defined model clears its title and its age groups.
    EXPECT_EQ(ws->SS.Text(timser::kUserModelTitle), "");
    EXPECT_EQ(ws->SS.Text(18, 0), "");
    EXPECT_EQ(ws->SS.Text(16, 0),
              "Extra data points can be added for calculation, but response time may be slower.");
    EXPECT_EQ(ws->SS.Text(17, 0), "      Number of data points:");
    // The line width is 0 because the model heading's borders are removed with it.
    EXPECT_EQ(ws->SS.LineAbove(17, 0).Width, 0);  // the heading's lines go with it
    ASSERT_TRUE(choose(*ws, timser::kFamily, QStringLiteral("User-Defined Model")));
    // The title typed before is restored when the model is chosen again.
    EXPECT_EQ(ws->SS.Text(timser::kUserModelTitle), "own pattern");
}

TEST_F(CormorTimser, TheColumnShownChangesNothingUntilTheNextRun) {
    auto ws = newSheet(20);
    const auto before = test::snapshot(*ws);
    ASSERT_TRUE(choose(*ws, timser::kOutputColumn, QStringLiteral("e(x)")));
    EXPECT_EQ(ws->ComboVariableOutputColumn, 8);
    // Choosing the output column changes only that one cell until the next run.
    EXPECT_EQ(test::changedCells(before, test::snapshot(*ws)), std::vector<int>{12002});
    ASSERT_TRUE(choose(*ws, timser::kSex, QStringLiteral("Females")));
    EXPECT_EQ(ws->ComboVariableSex, 2);
}

}  // namespace
}  // namespace kalv::app
