// The sex, indicator, family and table choices of the MATCH worksheet.
#include <gtest/gtest.h>

#include "applications/match_layout.h"
#include "applications/match_results.h"
#include "applications_test_support.h"
#include "common/numbers.h"

namespace kalv::app {
namespace {

// The cells of the user-defined model's values.
constexpr CellRange kMatchModel = match::kUserModelValues;

using test::choose;
using test::isInput;
using test::isProtected;

// The fixture adds nothing to ApplicationTest; every test builds its own worksheet with
// newSheet(11), the code these MATCH tests use throughout.
class MatchChoices : public test::ApplicationTest {};

// Family list items passed to choose by text; the tests expect region code 0 for the user-defined
// model and 3 for this library family.
const QString kMatchUserDefined = QStringLiteral("User-Defined Model");
const QString kSouthAsian = QStringLiteral("Orvanta South Asian");

// Choosing the user-defined model on a fresh sheet sets region 0, makes the title and every value
// cell input cells that start empty, writes the heading and age labels, draws the heading box and
// moves the cursor to the Age Group cell.
TEST_F(MatchChoices, UserDefinedModelOnANewWorksheet) {
    auto ws = newSheet(11);
    ASSERT_TRUE(choose(*ws, match::kFamily, kMatchUserDefined));
    EXPECT_EQ(ws->ComboVariableRegion, 0);
    EXPECT_TRUE(isInput(*ws, match::kUserModelTitle));
    for (int r = kMatchModel.Row1; r <= kMatchModel.Row2; ++r) {
        EXPECT_TRUE(isInput(*ws, r, kMatchModel.Col1)) << r;
        EXPECT_EQ(ws->SS.Text(r, kMatchModel.Col1), "") << r;
    }
    EXPECT_EQ(ws->SS.Text(5, 0), "TITLE, user-defined model:");
    EXPECT_EQ(ws->SS.Text(match::kUserModelTitle), "");
    EXPECT_EQ(ws->SS.Text(16, 1), "User defined");
    EXPECT_EQ(ws->SS.Text(17, 1), "     model");
    EXPECT_EQ(ws->SS.Text(17, 0), "Age Group");
    // A sample of the column-0 age labels, the first four and the last two; the shorter ones are
    // right-aligned with leading blanks.
    const std::pair<int, const char*> labels[] = {
        {18, "     0 -   1"}, {19, "     1 -   5"}, {20, "     5 - 10"},
        {21, "   10 - 15"},   {34, "   75 - 80"},   {35, "   80 - 85"},
    };
    for (const auto& [row, text] : labels) EXPECT_EQ(ws->SS.Text(row, 0), text) << row;
    // The heading box spans two cells: (16,1) has left, top and right sides but no bottom, and
    // (17,1) closes it with the bottom line, so the two read as one box.
    const CellEdges top = ws->SS.Edges(16, 1), bottom = ws->SS.Edges(17, 1);
    EXPECT_EQ(std::vector<int>({top.Left, top.Top, top.Right, top.Bottom, bottom.Bottom}),
              std::vector<int>({1, 1, 1, 0, 1}));
    EXPECT_EQ(ws->SS.Edges(17, 0).Top, 1);
    EXPECT_EQ(ws->SS.Edges(17, 0).Bottom, 1);
    EXPECT_EQ(ws->SS.Row(), 17);
    EXPECT_EQ(ws->SS.Col(), 0);
}

// Writes the title and, in each value row r, the prefix followed by r; with prefix 0.0 every row
// holds a distinct text whose row can be checked when it comes back.
void typeModel(Worksheet& ws, const QString& title, const QString& prefix) {
    ws.SS.SetText(match::kUserModelTitle, title);
    for (int r = kMatchModel.Row1; r <= kMatchModel.Row2; ++r)
        ws.SS.SetText(r, kMatchModel.Col1, prefix + QString::number(r));
}

TEST_F(MatchChoices, TheModelsTextsAreKeptTogetherWhileHidden) {
    auto ws = newSheet(11);
    ASSERT_TRUE(choose(*ws, match::kFamily, kMatchUserDefined));
    typeModel(*ws, QStringLiteral("Ruritania 1990"), QStringLiteral("0.0"));
    // Leaving for a library family protects and empties the title and the value cells and removes
    // the labels and box lines, but the texts must be kept aside so they can return.
    ASSERT_TRUE(choose(*ws, match::kFamily, kSouthAsian));
    EXPECT_EQ(ws->ComboVariableRegion, 3);
    EXPECT_TRUE(isProtected(*ws, match::kUserModelTitle));
    EXPECT_TRUE(isProtected(*ws, kMatchModel.Row1, kMatchModel.Col1));
    EXPECT_EQ(ws->SS.Text(match::kUserModelTitle), "");
    EXPECT_EQ(ws->SS.Text(20, 1), "");
    // Rows 16 to 35 of column 0 cover the Age Group heading and every age label.
    for (int r = 16; r <= 35; ++r) EXPECT_EQ(ws->SS.Text(r, 0), "") << r;
    EXPECT_EQ(ws->SS.Text(16, 1), "");
    EXPECT_EQ(ws->SS.Edges(16, 1).Top, 0);
    EXPECT_EQ(ws->SS.Edges(17, 0).Bottom, 0);
    // Back on the user-defined model, each typed text returns to its own cell.
    ASSERT_TRUE(choose(*ws, match::kFamily, kMatchUserDefined));
    EXPECT_EQ(ws->SS.Text(match::kUserModelTitle), "Ruritania 1990");
    for (int r = kMatchModel.Row1; r <= kMatchModel.Row2; ++r)
        EXPECT_EQ(ws->SS.Text(r, kMatchModel.Col1), "0.0" + QString::number(r));

    // Values cleared, title kept: the title comes back alone, the old values are gone.
    for (int r = kMatchModel.Row1; r <= kMatchModel.Row2; ++r)
        ws->SS.SetText(r, kMatchModel.Col1, QString());
    // The kept texts are the ones present when leaving, so values emptied before leaving come back
    // empty while the title still returns.
    ASSERT_TRUE(choose(*ws, match::kFamily, kSouthAsian));
    ASSERT_TRUE(choose(*ws, match::kFamily, kMatchUserDefined));
    EXPECT_EQ(ws->SS.Text(match::kUserModelTitle), "Ruritania 1990");
    for (int r = kMatchModel.Row1; r <= kMatchModel.Row2; ++r)
        EXPECT_EQ(ws->SS.Text(r, kMatchModel.Col1), "") << r;
}

// Choosing the model that is already shown keeps the cells' current texts: a different text placed
// in SavedCellTexts[0] does not overwrite the typed title, and the empty values stay empty.
TEST_F(MatchChoices, ChoosingTheUserModelAgainKeepsWhatTheCellsHold) {
    auto ws = newSheet(11);
    ASSERT_TRUE(choose(*ws, match::kFamily, kMatchUserDefined));
    ws->SavedCellTexts[0] = QStringLiteral("kept earlier");
    ws->SS.SetText(match::kUserModelTitle, QStringLiteral("typed now"));
    ASSERT_TRUE(choose(*ws, match::kFamily, kMatchUserDefined));
    EXPECT_EQ(ws->SS.Text(match::kUserModelTitle), "typed now");
    EXPECT_EQ(ws->SS.Text(kMatchModel.Row1, kMatchModel.Col1), "");
}

// For the new families, an indicator over an interval makes the interval cell input; a single-age
// indicator such as e(x) empties and protects it, and choosing q(x,n) again brings back the typed
// 5.
TEST_F(MatchChoices, IntervalCellForNewFamiliesWithRatesOrProbabilities) {
    auto ws = newSheet(11);
    ASSERT_TRUE(choose(*ws, match::kFamily, QStringLiteral("New Orvanta South Asian")));
    EXPECT_EQ(ws->ComboVariableRegion, 12);
    // No indicator yet counts as one over an interval.
    EXPECT_EQ(ws->SS.Text(match::kAgeLabel), "at ages (x,n):");
    EXPECT_TRUE(isInput(*ws, match::kInterval));
    // q(x,n) is data type code 2 in ComboVariableDataType.
    ASSERT_TRUE(choose(*ws, match::kIndicator, QStringLiteral("q(x,n)")));
    EXPECT_EQ(ws->ComboVariableDataType, 2);
    EXPECT_TRUE(isInput(*ws, match::kInterval));
    ws->SS.SetText(match::kInterval, QStringLiteral("5"));
    ASSERT_TRUE(choose(*ws, match::kIndicator, QStringLiteral("e(x)")));
    EXPECT_EQ(ws->SS.Text(match::kAgeLabel), "at age x:");
    EXPECT_EQ(ws->SS.Text(match::kInterval), "");
    EXPECT_TRUE(isProtected(*ws, match::kInterval));
    ASSERT_TRUE(choose(*ws, match::kIndicator, QStringLiteral("q(x,n)")));
    EXPECT_EQ(ws->SS.Text(match::kInterval), "5");
    // A library family protects the interval and shows the single-age label even though the
    // indicator is still q(x,n).
    ASSERT_TRUE(choose(*ws, match::kFamily, kSouthAsian));
    EXPECT_EQ(ws->SS.Text(match::kAgeLabel), "at age x:");
    EXPECT_TRUE(isProtected(*ws, match::kInterval));
}

TEST_F(MatchChoices, SexChangesOnlyItsMember) {
    auto ws = newSheet(11);
    // The snapshot taken before the choice lets changedCells list every cell the choice touched;
    // only the sex combo cell may differ.
    const auto before = test::snapshot(*ws);
    ASSERT_TRUE(choose(*ws, match::kSex, QStringLiteral("Females")));
    EXPECT_EQ(ws->ComboVariableSex, 2);
    EXPECT_EQ(test::changedCells(before, test::snapshot(*ws)), std::vector<int>{3002});
}

// A family cell whose text is no item of the list holds no family.
TEST_F(MatchChoices, AFamilyTextThatIsNoItemIsNoFamily) {
    auto ws = newSheet(11);
    // Text that matches no list item sets region -1 and leaves the age label in its single-age
    // form.
    ws->SS.SetText(match::kFamily, QStringLiteral("Atlantis"));
    EXPECT_EQ(ws->ComboVariableRegion, -1);
    EXPECT_EQ(ws->SS.Text(match::kAgeLabel), "at age x:");
}

// --- the table selector ------------------------------------------------------------------------

// A run's results: `tables` tables of `rows` age rows, l(x) falling from 100000 by 1000 a row;
// every other column holds 100 x table + column + row / 100.
void fakeRun(Worksheet& ws, int tables, int rows, bool newFamily = false) {
    // LastFilledX records whether the run wrote the new-family layout (TableX) or the library
    // layout (Table); the selector reads the tables through that choice.
    MatchRunResults& res = MatchResultsOf(ws);
    res.LastFilledX = newFamily;
    // Flags past the last table stay 0, so any position past tables reads as absent; flag t holds
    // table t's row count.
    res.MatchTableFlags.fill(0);
    QString fill;
    for (int t = 1; t <= tables; ++t) {
        res.MatchTableFlags[t] = rows;
        res.MatchCompareValues[t] = 40 + t;
        for (int h = 1; h <= rows; ++h) {
            for (int j = 1; j <= 9; ++j) {
                // Column 3 is l(x), falling 1000 a row and lowered by t, so table 3 gives 99997 at
                // h=1 and 95997 at h=5; other columns give 100t+j+h/100, e.g. table 3, j=1, h=2
                // gives 301.02.
                const double v = j == 3 ? 100000 - 1000 * (h - 1) - t : 100 * t + j + h / 100.0;
                (newFamily ? res.TableX(h, j, t) : res.Table(h, j, t)) = v;
            }
        }
        // Builds one list item per table, #t; followed by e(x)= and the table's compare value,
        // items joined by |.
        fill += (t == 1 ? QStringLiteral("#1;") : QStringLiteral("|#") + Str(t) + u';') +
                QStringLiteral("e(x)=") + Str(40 + t);
    }
    ws.ComboFill = fill;
    // The input colour on the selector stands for a run having enabled it.
    ws.SS.SetCellBackColor(match::kSelector, test::kInput);
}

TEST_F(MatchChoices, TheSelectorShowsTheChosenTable) {
    auto ws = newSheet(11);
    fakeRun(*ws, 3, 19);
    // Index 2 is the third item, table 3.
    ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 2));
    EXPECT_EQ(ws->SS.Text(match::kSelector), "e(x)= 43");
    for (int h = 1; h <= 19; ++h) {
        for (int j : {1, 2, 4, 9}) {
            // The last row's column 7 holds the ... marker instead of a value, checked below.
            if (h == 19 && j == 2) continue;
            // Table value (h, j) shows at row h+5, column j+5, so column 8 holds l(x).
            EXPECT_EQ(ws->SS.Value(h + 5, j + 5), 300 + j + h / 100.0) << h << "," << j;
        }
        EXPECT_EQ(ws->SS.Value(h + 5, 8), 100000 - 1000 * (h - 1) - 3) << h;
    }
    EXPECT_EQ(ws->SS.Text(24, 7), "         ...");
    EXPECT_EQ(ws->SS.Text(24, 11), "         ...");
    // q(0,5) = 1 - l(5) / l(0): rows 8 and 6 of column 8.
    EXPECT_DOUBLE_EQ(ws->SS.Value(6, 17), 1 - 97997.0 / 99997.0);
    // l(15) is h=5 (95997) and l(35) is h=9 (91997).
    EXPECT_DOUBLE_EQ(ws->SS.Value(7, 17), 1 - 91997.0 / 95997.0);   // q(15,20)
    // l(30) is h=8 (92997) and l(70) is h=16 (84997).
    EXPECT_DOUBLE_EQ(ws->SS.Value(10, 17), 1 - 84997.0 / 92997.0);  // q(30,40)
    // l(60) is h=14 (86997) and l(80) is h=18 (82997).
    EXPECT_DOUBLE_EQ(ws->SS.Value(11, 17), 1 - 82997.0 / 86997.0);  // q(60,20)
    EXPECT_EQ(ws->SS.Text(5, 16), "");  // the run's labels are not the choice's
}

// A selector cell changed without an item of its list (the run empties it) shows table 1.
TEST_F(MatchChoices, NoItemChosenShowsTheFirstTable) {
    auto ws = newSheet(11);
    fakeRun(*ws, 3, 19);
    // Emptying and then writing a non-item leaves no item chosen (index -1), and the display falls
    // back to table 1: (6,6) is table 1, row 1, column 1, which is 101.01.
    ws->SS.SetText(match::kSelector, QString());
    ws->SS.SetText(match::kSelector, QStringLiteral("not an item"));
    EXPECT_EQ(ws->ComboVariableIndex, -1);
    EXPECT_EQ(ws->SS.Value(6, 6), 101.01);
    EXPECT_EQ(ws->SS.Text(24, 11), "         ...");
}

TEST_F(MatchChoices, SummaryValuesNotAvailableForShortTables) {
    struct Case {
        int rows;
        bool q3040, q6020;
    };
    // q(30,40) needs l(70) at h=16 and q(60,20) needs l(80) at h=18, so 16 or 17 rows give only
    // the first, 15 give neither, and 18 give both.
    for (const Case c : {Case{17, true, false}, Case{16, true, false}, Case{15, false, false},
                         Case{18, true, true}}) {
        auto ws = newSheet(11);
        fakeRun(*ws, 2, c.rows);
        ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 0));
        EXPECT_EQ(ws->SS.Text(10, 17) == "         N.A.", !c.q3040) << c.rows;
        EXPECT_EQ(ws->SS.Text(11, 17) == "         N.A.", !c.q6020) << c.rows;
        // The ... marker sits in column 7 of the table's last row, row count plus 5.
        EXPECT_EQ(ws->SS.Text(c.rows + 5, 7), "         ...");
    }
}

// l(x) of 0 where the summary divides by it shows an empty cell instead of a number that is
// none.
TEST_F(MatchChoices, SummaryOfAZeroSurvivorIsEmpty) {
    auto ws = newSheet(11);
    fakeRun(*ws, 1, 19);
    // A zero l(0) and l(15) empties summary rows 6 to 9, while row 10's q(30,40), which divides by
    // l(30), stays a number.
    MatchResultsOf(*ws).Table(1, 3, 1) = 0;  // l(0)
    MatchResultsOf(*ws).Table(5, 3, 1) = 0;  // l(15)
    ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 0));
    for (int row : {6, 7, 8, 9}) EXPECT_EQ(ws->SS.Text(row, 17), "") << row;
    EXPECT_TRUE(ws->SS.IsNumber(10, 17));
}

TEST_F(MatchChoices, NewFamilyTablesReachAgeOneHundred) {
    auto ws = newSheet(11);
    ASSERT_TRUE(choose(*ws, match::kFamily, QStringLiteral("New Coale-Demeny West")));
    // Twenty-two rows written through TableX; row 27 is h=22, and column 6 is j=1 of table 2, so
    // it holds 201.22.
    fakeRun(*ws, 2, 22, true);
    ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 1));
    EXPECT_EQ(ws->SS.Value(27, 6), 201 + 22 / 100.0);
    EXPECT_EQ(ws->SS.Text(27, 7), "         ...");
    // The family changed back to one of the library's after the run: the worksheet still
    // shows the tables the run made.
    ASSERT_TRUE(choose(*ws, match::kFamily, kSouthAsian));
    ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 0));
    EXPECT_EQ(ws->SS.Value(27, 6), 101 + 22 / 100.0);
}

// Positions beyond the tables a run can hold, and a row count beyond the table layout, show
// empty cells.
TEST_F(MatchChoices, ATableOutsideTheResultsShowsEmptyCells) {
    auto ws = newSheet(11);
    fakeRun(*ws, 1, 19);
    QString fill = QStringLiteral("#1;x");
    // Fifty-one items, one more than the tables read here, so index 50 asks for table 51.
    for (int k = 2; k <= 51; ++k) fill += QStringLiteral("|#%1;t%1").arg(k);
    ws->ComboFill = fill;
    ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 50));  // table 51
    EXPECT_EQ(ws->SS.Text(6, 6), "");
    EXPECT_EQ(ws->SS.Text(24, 14), "");

    // Claiming 22 rows with the 19-row layout shows row 24 (h=19, 101.19), leaves row 25 empty,
    // and still puts the ... marker on row 27, the claimed last row.
    MatchResultsOf(*ws).MatchTableFlags[1] = 22;  // 22 rows claimed of a 19-row layout
    ASSERT_TRUE(test::chooseIndex(*ws, match::kSelector, 0));
    EXPECT_EQ(ws->SS.Value(24, 6), 101.19);
    EXPECT_EQ(ws->SS.Text(25, 6), "");
    EXPECT_EQ(ws->SS.Text(27, 7), "         ...");
}

TEST_F(MatchChoices, BeforeAnyRunTheSelectorWritesNothing) {
    auto ws = newSheet(11);
    ws->SS.Select(match::kSelector);
    // Before a run the selector is protected and has no list, so the user cannot edit it.
    EXPECT_FALSE(ws->SS.EditCell());  // protected and without a list
    const auto before = test::snapshot(*ws);
    // A program write still triggers the rebuild, yet only one cell differs afterwards, so nothing
    // is displayed.
    ws->SS.SetText(match::kSelector, QStringLiteral("e(x)= 41"));  // a program write rebuilds too
    EXPECT_EQ(test::changedCells(before, test::snapshot(*ws)), std::vector<int>{3007});
}

// Each worksheet's selector shows its own run's tables.
TEST_F(MatchChoices, AnotherWorksheetsRunIsNotShown) {
    auto mine = newSheet(11);
    auto other = newSheet(11);
    fakeRun(*mine, 2, 19);
    fakeRun(*other, 2, 17);
    // The other sheet's changed value and 17-row tables must not show in mine, which keeps 101.01
    // and its ... marker at row 24, the end of 19 rows.
    MatchResultsOf(*other).Table(1, 1, 1) = -5;
    ASSERT_TRUE(test::chooseIndex(*mine, match::kSelector, 0));
    EXPECT_EQ(mine->SS.Value(6, 6), 101.01);
    EXPECT_EQ(mine->SS.Text(24, 7), "         ...");
}

}  // namespace
}  // namespace kalv::app
