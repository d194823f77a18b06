// The PROJCT worksheet: its new layout, the open-age labels of the base population and the
// migration pattern, the projection period labels that the base and end years write, and the
// year selector that shows a year of the worksheet's own last projection.
#include <gtest/gtest.h>

#include "applications/projection_results.h"
#include "applications/projct_layout.h"
#include "applications_test_support.h"
#include "common/message_box.h"
#include "template_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

// The PROJCT worksheet code passed to newSheet.
constexpr int kPROJCT = 14;

class ProjctTemplate : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // The golden JSON holds the caption of the first untitled sheet, so the counter restarts
        // for each test.
        globals().UntitledCounter = 0;  // the caption names the first untitled worksheet
        ws = newSheet(kPROJCT);
    }
    std::unique_ptr<Worksheet> ws;
    // Projection results are kept per worksheet outside it; discarding them here keeps one test's
    // run out of the next.
    void TearDown() override { DiscardProjectionResults(ws.get()); }
};

// A period label: two blanks, then y-(y+1); period(2000) gives "  2000-2001".
QString period(int y) { return QStringLiteral("  %1-%2").arg(y).arg(y + 1); }

TEST_F(ProjctTemplate, NewWorksheetAsReviewed) {
    KALV_EXPECT_GOLDEN("new_projct.json", WorksheetJson(*ws).toStdString());
    expectLines(*ws, {
                         {19, 0, 19, 2, 0, 1, 0, 1, 0, 0},
                         {4, 6, 4, 8, 0, 1, 0, 1, 0, 0},
                         {28, 6, 29, 8, 1, 1, 1, 1, 1, 0},
                         {42, 6, 42, 8, 0, 1, 0, 1, 0, 0},
                         {4, 11, 5, 16, 1, 1, 1, 1, 1, 0},
                     });
}

TEST_F(ProjctTemplate, NewWorksheetState) {
    EXPECT_EQ(ws->ComboVariableRegion, -1);
    EXPECT_EQ(ws->ComboVariableOAG, -1);
    EXPECT_EQ(ws->ComboVariableMonth1, -1);
    EXPECT_EQ(ws->StartLowerGrid, 115);
    // Columns 8 and 9 of the three tables hold two blanks, column 7 nothing; 9 is shaded.
    for (int first : {5, 30, 43}) {
        // The tables start at rows 5, 30 and 43; the first and third run 18 rows, to first+17,
        // while the middle one ends at row 36.
        const int last = first == 30 ? 36 : first + 17;
        for (int r = first; r <= last; ++r) {
            EXPECT_EQ(ws->SS.Text(r, 7), "") << r;
            EXPECT_EQ(ws->SS.Text(r, 8), "  ") << r;
            EXPECT_EQ(ws->SS.Text(r, 9), "  ") << r;
            EXPECT_TRUE(isInput(*ws, r, 7) && isInput(*ws, r, 8)) << r;
            EXPECT_TRUE(isProtected(*ws, r, 9)) << r;
        }
    }
    EXPECT_EQ(ws->SS.Text(22, 6), blanks(6) + "85+");
    EXPECT_EQ(ws->SS.Text(60, 6), blanks(6) + "85+");
    EXPECT_EQ(ws->SS.Text(30, 6), "    15 - 20");
    EXPECT_EQ(ws->SS.Text(7, 6), "   10 - 15");
    // Column 11 holds only the two period names until the years are typed.
    for (int r = 1; r < ws->StartLowerGrid; ++r) {
        const QString want = r == 4    ? "  Projection"
                             : r == 5  ? "     Period"
                             : r == 8  ? " Initial period"
                             : r == 11 ? " Final period"
                                       : "";
        EXPECT_EQ(ws->SS.Text(r, 11), want) << r;
    }
    // Rows 14 to 111 of columns 12 to 16 are input cells, one row for each period between the
    // initial and the final one.
    for (int r = 14; r <= 111; ++r) {
        for (int c = 12; c <= 16; ++c) EXPECT_TRUE(isInput(*ws, r, c)) << r << "," << c;
    }
    EXPECT_TRUE(isProtected(*ws, 3, 20));
    EXPECT_EQ(ws->SS.Text(projct::kYearSelector), "");
    EXPECT_EQ(ws->SS.Text(projct::kYearSelectorCaption), "");
    for (int c = 0; c < ws->SS.Cols(); ++c) {
        EXPECT_EQ(ws->SS.ColWidth(c), c == 19 || c == 20 ? 1142 : 1020) << c;
        const QString f = c == 1 || c == 2     ? "0.00000"
                          : c == 12            ? "0.000"
                          : c == 13 || c == 14 ? "0.00"
                                               : "";
        EXPECT_EQ(ws->SS.ColFormat(c), f) << c;
    }
}

// Column 6 of the base population (rows 18 to 22) and of the migration pattern (56 to 60).
TEST_F(ProjctTemplate, OpenAgeGroupLabels) {
    for (int code : {65, 70, 75, 80, 85}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(choose(*ws, projct::kOpenAgeGroup, QString::number(code) + "+"));
        EXPECT_EQ(ws->ComboVariableOAG, code);
        for (int first : {18, 56}) {
            // The open group's row: code 75 with first row 18 gives row 20, so rows 18 and 19 read
            // 65 - 70 and 70 - 75, row 20 reads 75+, and rows 21 and 22 are empty.
            const int openRow = first + (code - 65) / 5;
            for (int r = first; r <= first + 4; ++r) {
                const int a = 65 + 5 * (r - first);
                const QString want = r < openRow    ? QStringLiteral("   %1 - %2").arg(a).arg(a + 5)
                                     : r == openRow ? blanks(5) + QString::number(code) + "+"
                                                    : QString();
                EXPECT_EQ(ws->SS.Text(r, 6), want) << r;
            }
            // The row above each range always keeps 60 - 65 whatever the code.
            EXPECT_EQ(ws->SS.Text(first - 1, 6), "   60 - 65");
        }
    }
}

// A change that yields no code empties both label ranges; a code below 65 labels the row above
// them, and clears no data.
TEST_F(ProjctTemplate, OpenAgeCodesOutsideTheList) {
    ASSERT_TRUE(choose(*ws, projct::kOpenAgeGroup, "75+"));
    ws->SS.SetText(21, 7, "5");
    // Emptying the combo gives code 0, empties both label ranges and leaves the typed 5 in (21,7).
    ws->SS.SetText(projct::kOpenAgeGroup, "");
    EXPECT_EQ(ws->ComboVariableOAG, 0);
    EXPECT_EQ(texts(*ws, 6, 18, 22), QStringList(5, QString()));
    EXPECT_EQ(texts(*ws, 6, 56, 60), QStringList(5, QString()));
    EXPECT_EQ(ws->SS.Text(21, 7), "5");
    // With code 60 the open row is 18 + (60-65)/5 = 17, one above the range, and the same holds
    // for the migration range at 55.
    rebuildWithItem(*ws, projct::kOpenAgeGroup, "#60;60+", 0);
    EXPECT_EQ(ws->SS.Text(17, 6), blanks(5) + "60+");
    EXPECT_EQ(ws->SS.Text(55, 6), blanks(5) + "60+");
    EXPECT_EQ(ws->SS.Text(21, 7), "5");
}

TEST_F(ProjctTemplate, ProjectionPeriodLabels) {
    // Records message boxes instead of showing them, so prompts can be checked.
    RecordedMessageBoxes boxes;
    ws->SS.SetText(projct::kBaseYear, "2000");
    EXPECT_EQ(ws->SS.Text(7, 11), "");  // no end year yet: nothing
    // A one-year projection: the initial and final periods are both 2000-2001, and no row from 14
    // onward is labelled.
    ws->SS.SetText(projct::kEndYear, "2001");
    EXPECT_EQ(ws->SS.Text(7, 11), period(2000));
    EXPECT_EQ(ws->SS.Text(10, 11), period(2000));
    for (int r = 14; r <= 113; ++r) EXPECT_EQ(ws->SS.Text(r, 11), "") << r;

    ws->SS.SetText(projct::kEndYear, "2100");
    EXPECT_EQ(ws->SS.Text(7, 11), "  2000-2001");
    // A 100-year projection fills the initial period, 98 middle rows (2001 to 2098) and the final
    // period 2099, leaving row 112 empty.
    for (int r = 14; r <= 111; ++r) EXPECT_EQ(ws->SS.Text(r, 11), period(2000 + r - 13)) << r;
    EXPECT_EQ(ws->SS.Text(112, 11), "");
    EXPECT_EQ(ws->SS.Text(10, 11), period(2099));

    // A shorter projection empties the rows it no longer uses.
    ws->SS.SetText(projct::kEndYear, "2004");
    EXPECT_EQ(texts(*ws, 11, 14, 16), (QStringList{period(2001), period(2002), ""}));
    EXPECT_EQ(ws->SS.Text(10, 11), period(2003));
    EXPECT_TRUE(boxes.prompts().empty());
}

TEST_F(ProjctTemplate, ProjectionPeriodRefusals) {
    struct Case {
        QString endYear;
        QString message;
    };
    // An end year more than 100 years after the base, or not after it, is refused with one
    // message; the 14-digit year is refused as too long.
    const Case cases[] = {
        {"2101", "Error: Projection cannot be greater than 100 years"},
        {"2000", "Error: Project must be at least 1 or more years"},
        {"1999", "Error: Project must be at least 1 or more years"},
        {"99999999999999", "Error: Projection cannot be greater than 100 years"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endYear.toStdString());
        auto sheet = newSheet(kPROJCT);
        RecordedMessageBoxes boxes;
        sheet->SS.SetText(projct::kBaseYear, "2000");
        sheet->SS.SetText(projct::kEndYear, "2010");
        sheet->SS.SetText(projct::kEndYear, c.endYear);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{c.message});
        // The typed year stays; the labels of the last accepted pair stay.
        EXPECT_EQ(sheet->SS.Text(6, 3), c.endYear);
        // The labels of the accepted 2000 to 2010 pair stay, final period 2009.
        EXPECT_EQ(sheet->SS.Text(10, 11), period(2009));
    }
}

TEST_F(ProjctTemplate, HalfYearsGoToTheEvenNeighbour) {
    // Half years round to the even neighbour: 2000.5 to 2000 and 2003.5 to 2004, giving four
    // periods from 2000 to 2003.
    ws->SS.SetText(projct::kBaseYear, "2000.5");
    ws->SS.SetText(projct::kEndYear, "2003.5");
    EXPECT_EQ(ws->SS.Text(7, 11), period(2000));
    EXPECT_EQ(ws->SS.Text(10, 11), period(2003));
    EXPECT_EQ(texts(*ws, 11, 14, 16), (QStringList{period(2001), period(2002), ""}));
}

// Results of a run of six years from 2000, open age A: each value tells its row, sex and year.
void fillResults(Worksheet& ws, int A) {
    ProjectionRunResults& res = ProjectionResultsOf(ws);
    // Index k from 1 to 6 holds years 2000 to 2005; index 0 is unused.
    for (int k = 1; k <= 6; ++k) res.Years[static_cast<std::size_t>(k)] = 1999 + k;
    res.OpenAge = A;
    res.DateLabel = QStringLiteral(" 1  Jul");
    for (int k = 1; k <= 6; ++k) {
        for (int s = 1; s <= 3; ++s) {
            // Each value encodes row r, sex s and year index k as r*100+s*10+k, e.g. row 87, sex
            // 1, k=4 gives 8714.
            for (int r = 1; r <= ProjectionRunResults::kRows; ++r)
                res.Value(r, s, k) = r * 100 + s * 10 + k;
        }
    }
    // One list item per year; choosing an item by its text selects that year's index.
    ws.ComboFill = QStringLiteral("#1;2000|# 2;2001|# 3;2002|# 4;2003|# 5;2004|# 6;2005");
    ws.SS.SetCellBackColor(projct::kYearSelector, globals().InputCellColor);
}

// po rebuilds the value fillResults stored for (r, s, k).
double po(int r, int s, int k) { return r * 100 + s * 10 + k; }

TEST_F(ProjctTemplate, YearDisplay) {
    fillResults(*ws, 85);
    ASSERT_TRUE(choose(*ws, projct::kYearSelector, "2003"));
    // 2003 is the fourth year, k=4.
    const int k = 4;
    EXPECT_EQ(ws->SS.Text(5, 18), "     Population by single year of age:  1  Jul 2003");
    for (int x : {0, 40, 85}) {
        // Single age x shows at row 8+x, column 18+s, from result row x+1; x=40, s=2 gives
        // po(41,2,4)=4124.
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(ws->SS.Value(8 + x, 18 + s), po(x + 1, s, k));
    }
    // Row 94 is age 86, past the open age 85, so it stays empty.
    EXPECT_EQ(ws->SS.Text(94, 19), "");
    EXPECT_EQ(ws->SS.Text(5, 24), "             Population in five-year age groups:  1  Jul 2003");
    for (int g : {1, 18}) {
        for (int s = 1; s <= 3; ++s) {
            // Group g shows at row 9+g, from result row 86+g in columns 24 to 26 and from row
            // 105+g in columns 27 to 29.
            EXPECT_EQ(ws->SS.Value(9 + g, 23 + s), po(86 + g, s, k));
            EXPECT_EQ(ws->SS.Value(9 + g, 26 + s), po(105 + g, s, k));
        }
    }
    // Row 29 holds result row 105 in its first column and row 124 in its last.
    EXPECT_EQ(ws->SS.Value(29, 24), po(105, 1, k));
    EXPECT_EQ(ws->SS.Value(29, 29), po(124, 3, k));
    // The summary for year k covers the year before it to year k.
    EXPECT_EQ(ws->SS.Text(5, 32), "         Vital Statistics Summary:  1  Jul 2002 -  1  Jul 2003");
    EXPECT_EQ(ws->SS.Text(7, 32), "                 Absolute Numbers");
    EXPECT_EQ(ws->SS.Text(7, 35), "                 Annual Vital Rates");
    EXPECT_EQ(texts(*ws, 31, 10, 13),
              (QStringList{"    Births", "    Deaths", "    Migrants", "    Growth"}));
    EXPECT_EQ(ws->SS.Text(8, 33), "   Females");
    EXPECT_EQ(ws->SS.Text(8, 37), "     Total");
    // Each entry lists a display row, the result row for its absolute number and the result row
    // for its rate: births 125 and 128, deaths 126 and 129, migrants 131 and 132, growth 127 and
    // 130.
    const int rows[][3] = {{10, 125, 128}, {11, 126, 129}, {12, 131, 132}, {13, 127, 130}};
    for (const auto& row : rows) {
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(ws->SS.Value(row[0], 31 + s), po(row[1], s, k)) << row[0];
            EXPECT_EQ(ws->SS.Value(row[0], 34 + s), po(row[2], s, k)) << row[0];
        }
    }
    // Writing the display marks the worksheet as edited.
    EXPECT_TRUE(ws->EditFlag);

    // The first year of the list has no summary.
    ASSERT_TRUE(choose(*ws, projct::kYearSelector, "2000"));
    EXPECT_EQ(ws->SS.Value(8, 19), po(1, 1, 1));
    for (int r = 5; r <= 13; ++r) {
        for (int c = 31; c <= 37; ++c) EXPECT_EQ(ws->SS.Text(r, c), "") << r << "," << c;
    }
}

TEST_F(ProjctTemplate, YearDisplayOfOpenAge65) {
    fillResults(*ws, 65);
    ASSERT_TRUE(choose(*ws, projct::kYearSelector, "2001"));
    // With open age 65, single ages stop at x=65, row 73, whose value comes from result row 66.
    EXPECT_EQ(ws->SS.Value(73, 21), po(66, 3, 2));
    EXPECT_EQ(ws->SS.Text(74, 21), "");
    // Fourteen groups, their total in row 25.
    EXPECT_EQ(ws->SS.Value(23, 24), po(100, 1, 2));
    EXPECT_EQ(ws->SS.Value(25, 24), po(101, 1, 2));
    EXPECT_EQ(ws->SS.Value(25, 27), po(120, 1, 2));
}

// Each worksheet's selector shows its own projection; a worksheet that never ran one shows
// nothing.
TEST_F(ProjctTemplate, YearDisplayReadsTheWorksheetsOwnResults) {
    auto other = newSheet(kPROJCT);
    fillResults(*other, 85);
    // The other sheet's results carry a different date label, so reading them would show 2 Feb
    // instead of 1 Jul.
    ProjectionResultsOf(*other).DateLabel = QStringLiteral(" 2  Feb");
    fillResults(*ws, 85);
    ASSERT_TRUE(choose(*ws, projct::kYearSelector, "2001"));
    EXPECT_EQ(ws->SS.Text(5, 18), "     Population by single year of age:  1  Jul 2001");

    auto never = newSheet(kPROJCT);
    never->ComboFill = ws->ComboFill;
    never->SS.SetCellBackColor(projct::kYearSelector, globals().InputCellColor);
    const Snapshot before = snapshot(*never);
    // A sheet with a list but no results of its own changes only its selector cell.
    ASSERT_TRUE(choose(*never, projct::kYearSelector, "2001"));
    EXPECT_EQ(changedCells(before, snapshot(*never)), std::vector<std::int32_t>{3020});
    // TearDown discards only ws's results, so the other sheet's results are discarded here.
    DiscardProjectionResults(other.get());
}

TEST_F(ProjctTemplate, MonthAndPatternChangeNoOtherCell) {
    struct Case {
        int row;
        QString item;
        std::int32_t Worksheet::*member;
        std::int32_t code;
    };
    const Case cases[] = {
        {4, "July", &Worksheet::ComboVariableMonth1, 7},
        {11, "User-Defined Model", &Worksheet::ComboVariableRegion, 0},
        {11, "Coale-Demeny South", &Worksheet::ComboVariableRegion, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const Snapshot before = snapshot(*ws);
        ASSERT_TRUE(choose(*ws, c.row, 3, c.item));
        EXPECT_EQ((*ws).*(c.member), c.code);
        // The expected cell number is row*1000 + column, the combo cell in column 3.
        EXPECT_EQ(changedCells(before, snapshot(*ws)), std::vector<std::int32_t>{c.row * 1000 + 3});
    }
}

}  // namespace
}  // namespace kalv::app
