// The FERTPF run on a worksheet laid out by the FERTPF template, with the recording stand-in
// for the library: what reaches FERTIL, the nine quantities of each enumeration with their
// headings, tabulation labels, totals and date labels, a one-enumeration run clearing the
// second block, and the view and message of each error code, the first or the second
// enumeration's input in view as the fault lies.
#include <gtest/gtest.h>

#include "applications/fertpf_layout.h"
#include "common/run_error.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace fertpf_run_tests {

using namespace fertpf;
using kalv::test::ChooseItem;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;
using kalv::test::ViewAtMessage;

// Passed to TemplateWorksheet to get a worksheet laid out by the FERTPF template; fresh() and the
// test at 101 both build from it.
constexpr int kFertpf = 8;

std::size_t outdat(int i, int k, int e) {
    return std::size_t((i - 1) + 9 * (k - 1) + 90 * (e - 1));
}

// The value the stand-in returns in OUTDAT(i, k, e).
double quantity(int i, int k, int e) { return 100 * e + k + i / 100.0; }

// The seven pattern values typed for the first enumeration; fresh() halves them for the second, so
// ASFP1 and ASFP2 can be told apart in the recorded call.
constexpr double kPattern[7] = {0.08, 0.25, 0.27, 0.22, 0.15, 0.07, 0.02};

// Member order matters for construction: env and lib exist before the constructor body builds the
// worksheet and scripts FERTIL, and answer is read by the script at each call.
struct FertpfRun : ::testing::Test {
    FertpfRun() {
        fresh();
        // The scripted FERTIL fills every element of both enumerations, whatever the code, so the
        // tests below can trace each written cell back to its i, k and e through quantity().
        lib.script("FERTIL", [this](kalv::test::CallArgs& a) {
            std::span<double> out = a.reals("OUTDAT");
            for (int e = 1; e <= 2; ++e)
                for (int k = 1; k <= 10; ++k)
                    for (int i = 1; i <= 9; ++i) out[outdat(i, k, e)] = quantity(i, k, e);
            // Tests pick the library's return code by setting answer before run(); 0 means
            // success.
            a.integer("IERROR") = answer;
        });
    }
    // March 1990 by age at birth of child, June 2000 by age at enumeration.
    void fresh() {
        // Assigning to the unique_ptr destroys any worksheet from an earlier case, so each case in
        // the loop below starts from the template's cells.
        ws = kalv::test::TemplateWorksheet(kFertpf);
        ws->SS.SetText(kTitle, QStringLiteral("Pattern survey"));
        ChooseItem(*ws, kMonth1.Row, kMonth1.Col, 2);
        ws->SS.SetText(kYear1, QStringLiteral("1990"));
        // Tabulation position 0 becomes NTAB1 1 and position 1 below becomes NTAB2 2.
        ChooseItem(*ws, kTabulation1.Row, kTabulation1.Col, 0);
        ChooseItem(*ws, kMonth2.Row, kMonth2.Col, 5);
        ws->SS.SetText(kYear2, QStringLiteral("2000"));
        ChooseItem(*ws, kTabulation2.Row, kTabulation2.Col, 1);
        // Writes rows Row1 to Row1 + 6 of each input column: children ever born 1 to 7 for the
        // first enumeration and 1.5 to 7.5 for the second.
        for (int i = 1; i <= 7; ++i) {
            ws->SS.SetText(kEverBorn1.Row1 - 1 + i, kEverBorn1.Col1, QString::number(i));
            ws->SS.SetText(kPattern1.Row1 - 1 + i, kPattern1.Col1,
                           QString::number(kPattern[i - 1]));
            ws->SS.SetText(kEverBorn2.Row1 - 1 + i, kEverBorn2.Col1, QString::number(i + 0.5));
            ws->SS.SetText(kPattern2.Row1 - 1 + i, kPattern2.Col1,
                           QString::number(kPattern[i - 1] / 2));
        }
    }
    void run() { RunWorksheetCommand(*ws); }
    // Valid only after a run that reached the library; the tests that expect no library call use
    // lib.log.events instead.
    const kalv::test::RecordedCall& call() const { return lib.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // The IERROR the scripted FERTIL reports; stays 0 unless a test sets it.
    int answer = 0;
};

TEST_F(FertpfRun, PassesBothEnumerationsWithTheirPatterns) {
    run();
    // One library object per run: created, called once, released.
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "FERTIL", "release"}));
    const kalv::test::RecordedCall& c = call();
    // The title reaches FERTIL followed by 80 blanks.
    EXPECT_EQ(c.arg("LABEL").text, u"Pattern survey" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("NPAT").integer, 1);
    EXPECT_EQ(c.arg("MONTH1").integer, 3);
    EXPECT_EQ(c.arg("IYEAR1").integer, 1990);
    EXPECT_EQ(c.arg("NTAB1").integer, 1);
    EXPECT_EQ(c.arg("MONTH2").integer, 6);
    EXPECT_EQ(c.arg("IYEAR2").integer, 2000);
    EXPECT_EQ(c.arg("NTAB2").integer, 2);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    for (std::size_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(c.element("CEB1", i), double(i));
        EXPECT_EQ(c.element("CEB2", i), i + 0.5);
        EXPECT_DOUBLE_EQ(c.element("ASFP1", i), kPattern[i - 1]);
        EXPECT_DOUBLE_EQ(c.element("ASFP2", i), kPattern[i - 1] / 2);
    }
    // The record holds the arguments as passed in, before the script wrote OUTDAT, so both output
    // arrays arrive all zero.
    for (const char* name : {"ASFR", "OUTDAT"})
        for (double v : c.arg(name).reals) ASSERT_EQ(v, 0) << name;

    // On a new worksheet no month is -1 and no tabulation 0; an empty second year is 0.
    ws = kalv::test::TemplateWorksheet(kFertpf);
    run();
    EXPECT_EQ(call().arg("MONTH1").integer, -1);
    EXPECT_EQ(call().arg("MONTH2").integer, -1);
    EXPECT_EQ(call().arg("NTAB1").integer, 0);
    EXPECT_EQ(call().arg("NTAB2").integer, 0);
    EXPECT_EQ(call().arg("IYEAR2").integer, 0);
}

TEST_F(FertpfRun, WritesEachEnumerationsBlock) {
    run();
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(ws->SS.Text(kMethod),
              QStringLiteral("Arraiga's approach for estimation of ASFR for two points in time and "
                             "the age patterns of fertility (Arriaga-Brass)"));
    EXPECT_EQ(ws->SS.Text(kRatesDate1), QStringLiteral("March 1990 to March 1991"));
    EXPECT_EQ(ws->SS.Text(kRatesDate2), QStringLiteral("June 1999 to June 2000"));
    // Columns 3 to 11 hold the nine quantities, each shown to four decimals.
    for (int c = 3; c <= 11; ++c) EXPECT_EQ(ws->SS.ColFormat(c), QStringLiteral("0.0000")) << c;

    for (int e = 1; e <= 2; ++e) {
        SCOPED_TRACE(e);
        // R is the block's base row; data rows are R + 7 to R + 13 and the mean-age and total rows
        // R + 15 and R + 16.
        const int R = e == 1 ? kResultBase1 : kResultBase2;
        // Quantities 2 to 10 in columns 3 to 11; the first enumeration's pattern was recorded
        // by age at birth, so it has none by age at the survey in column 4.
        for (int i = 1; i <= 7; ++i)
            for (int j = 3; j <= 11; ++j) {
                // The first enumeration's column 4 holds placeholder text instead of a number.
                if (e == 1 && j == 4) {
                    EXPECT_EQ(ws->SS.Text(R + 6 + i, j), QStringLiteral("     XXXXX"));
                } else {
                    // Column j shows quantity k = j - 1 for age row i; for example row R + 7,
                    // column 3 of the second enumeration holds quantity(1, 2, 2) = 202.01.
                    EXPECT_EQ(ws->SS.Value(R + 6 + i, j), quantity(i, j - 1, e))
                        << R + 6 + i << "," << j;
                }
            }
        // Row R + 6 labels columns 4 and 5: blank and Recorded for the first enumeration, Recorded
        // and Calculated for the second.
        EXPECT_EQ(ws->SS.Text(R + 6, 4), e == 1 ? QString() : QStringLiteral("  Recorded"));
        EXPECT_EQ(ws->SS.Text(R + 6, 5),
                  e == 1 ? QStringLiteral("  Recorded") : QStringLiteral("  Calculated"));
        // The mean age and total of the rates and of the pattern by age at birth, the totals
        // of the adjusted rates.
        EXPECT_EQ(ws->SS.Value(R + 15, 3), quantity(8, 2, e));
        // Row R + 15 takes i = 8 and row R + 16 takes i = 9, for only the columns checked here and
        // at 143.
        EXPECT_EQ(ws->SS.Value(R + 16, 3), quantity(9, 2, e));
        EXPECT_EQ(ws->SS.Value(R + 15, 5), quantity(8, 4, e));
        EXPECT_EQ(ws->SS.Value(R + 16, 5), quantity(9, 4, e));
        for (int j = 9; j <= 11; ++j) EXPECT_EQ(ws->SS.Value(R + 16, j), quantity(9, j - 1, e));
        // The total row leaves these columns empty, and the mean-age row leaves column 9 empty.
        for (int j : {4, 6, 7, 8}) EXPECT_EQ(ws->SS.Text(R + 16, j), QString()) << j;
        EXPECT_EQ(ws->SS.Text(R + 15, 9), QString());
        EXPECT_EQ(ws->SS.Text(R + 15, 0), QStringLiteral("Mean Age of Childbearing:"));
        EXPECT_EQ(ws->SS.Text(R + 16, 0), QStringLiteral("Total Fertility Rate:"));

        // Each heading keeps its leading blanks and is compared exactly.
        const std::pair<std::pair<int, int>, const char*> headings[] = {
            {{R + 1, 3}, "    Fertility"},
            {{R + 4, 3}, "  (A.S.F.R.)"},
            {{R + 4, 4}, "Survey Date"},
            {{R + 4, 5}, "Birth of Child"},
            {{R + 1, 6}, "          Cumulation of"},
            {{R + 3, 6}, "   A.S.F.R."},
            {{R + 4, 7}, " Age at Birth"},
            {{R + 3, 8}, "    Factors"},
            {{R + 1, 9}, "                Age Specific Fertility"},
            {{R + 3, 9}, "            Factor for the Age Group"},
            {{R + 4, 9}, "    20 - 25"},
            {{R + 4, 11}, "    30 - 35"},
        };
        for (const auto& [cell, text] : headings)
            EXPECT_EQ(ws->SS.Text(cell.first, cell.second), QString::fromLatin1(text))
                << cell.first << "," << cell.second;
        EXPECT_EQ(ws->SS.Text(R + 1, 7), QString());
        // Lines above and below the heading rows, between some of its columns.
        for (int c = 3; c <= 11; ++c) {
            // Every heading column from 3 to 11 has a top line on the first heading row and a
            // bottom line on the last.
            EXPECT_EQ(ws->SS.Edges(R + 1, c).Top, 1) << c;
            EXPECT_EQ(ws->SS.Edges(R + 4, c).Bottom, 1) << c;
        }
        // Only column 11 gets a right edge here.
        EXPECT_EQ(ws->SS.Edges(R + 4, 11).Right, 1);
    }
}

// A run with two enumerations followed by one shows whether the second run clears what the first
// wrote for the second enumeration.
TEST_F(FertpfRun, OneEnumerationAfterTwoLeavesNothingOfTheSecond) {
    run();
    // With the second year empty the run treats the worksheet as a single enumeration.
    ws->SS.SetText(kYear2, QString());
    run();
    EXPECT_EQ(ws->SS.Text(kMethod),
              QStringLiteral("Arraiga's approach for estimation of ASFR for one point in time and "
                             "the age pattern of fertility (Brass)"));
    EXPECT_EQ(ws->SS.Text(kRatesDate1), QStringLiteral("March 1990"));
    // Rows 37 to 53, columns 3 to 11 must lose both text and edges from the earlier run.
    for (int r = 37; r <= 53; ++r)
        for (int c = 3; c <= 11; ++c) {
            EXPECT_EQ(ws->SS.Text(r, c), QString()) << r << "," << c;
            const CellEdges edges = ws->SS.Edges(r, c);
            EXPECT_EQ(edges.Top + edges.Bottom + edges.Right, 0) << r << "," << c;
        }
    // The row labels written in column 0 for the second block go too.
    for (int r : {41, 51, 52}) EXPECT_EQ(ws->SS.Text(r, 0), QString()) << r;
    // The inputs of the second enumeration stay.
    EXPECT_EQ(ws->SS.Value(43, 1), 1.5);
    // The first block's first data cell still holds quantity(1, 2, 1) = 102.01.
    EXPECT_EQ(ws->SS.Value(17, 3), quantity(1, 2, 1));
}

// The library returns only a code; where the view goes is chosen from the worksheet's own inputs,
// so each case pairs a code with the cell edits that place the fault in one enumeration.
TEST_F(FertpfRun, TheViewEndsOnTheEnumerationAtFault) {
    struct Case {
        const char* what;
        int code;
        std::vector<std::pair<Cell, QString>> cells;
        int row;  // first row of the input in view at the message
        QString message;
    };
    const QString month =
        QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".");
    const QString born =
        QStringLiteral("Error: All values for children ever born must be greater than zero.");
    const QString pattern = QStringLiteral(
        "Error: All values for the age specific fertiltiy pattern must be greater "
        "than zero and less than one.");
    // The same code can send the view to either enumeration: code 2 with both months chosen goes
    // to Month2, with the first month cleared to Month1; codes 3 and 6 likewise follow which block
    // holds the bad value. Code 10 has row -1 and expects no message at all.
    const Case cases[] = {
        {"years in the wrong order",
         1,
         {},
         kToYear2.Row1,
         QStringLiteral("Error: The year of the first enumeration cannot be greater than or equal "
                        "to the second year.")},
        {"the second month", 2, {}, kToMonth2.Row1, month},
        {"the first month", 2, {{kMonth1, QString()}}, kToMonth1.Row1, month},
        {"children ever born of the second enumeration",
         3,
         {{{kEverBorn2.Row2, kEverBorn2.Col1}, QString()}},
         kValues2.Row1,
         born},
        {"children ever born of the first enumeration",
         3,
         {{{kEverBorn1.Row2, kEverBorn1.Col1}, QStringLiteral("0")}},
         kValues1.Row1,
         born},
        {"the first tabulation",
         4,
         {},
         kToTabulation1.Row1,
         QStringLiteral("Error: Invalid or blank entry chosen, indicating how fertility pattern "
                        "for first enumeration is tabulated.")},
        {"the second tabulation",
         5,
         {},
         kToTabulation2.Row1,
         QStringLiteral("Error: Invalid or blank entry chosen, indicating how fertility pattern "
                        "for second enumeration is tabulated.")},
        {"a first pattern value of exactly 1",
         6,
         {{{kPattern1.Row1 + 2, kPattern1.Col1}, QStringLiteral("1")}},
         kValues1.Row1,
         pattern},
        {"a first pattern value of 0",
         6,
         {{{kPattern1.Row1, kPattern1.Col1}, QStringLiteral("0")}},
         kValues1.Row1,
         pattern},
        {"a second pattern value of 1 only",
         6,
         {{{kPattern2.Row1 + 2, kPattern2.Col1}, QStringLiteral("1")}},
         kValues2.Row1,
         pattern},
        {"parities that give a rate above one at age 39",
         8,
         {},
         kValues2.Row1,
         QStringLiteral("Error: The fertility rate estimated for age 39 is greater than one.  "
                        "Please check the values for children ever born.")},
        {"another code", 10, {}, -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the worksheet so one case's edits never reach the next.
        fresh();
        // The month is taken from what was chosen, not from the cell's text.
        if (c.cells.size() == 1 && c.cells[0].first == kMonth1) {
            ws->ComboVariableMonth1 = -1;
        }
        for (const auto& [cell, text] : c.cells) ws->SS.SetText(cell, text);
        // The script returns this code whatever the cells hold.
        answer = c.code;
        // Moves the view away first, so the check sees where the run scrolled rather than where
        // the template left it.
        ws->SS.SetTopRow(55);
        // Records each message shown during the run with the worksheet's top row and left column
        // at that moment.
        ViewAtMessage boxes(*ws);
        // Cleared so the check at 278 sees only this case's run.
        lib.log.events.clear();
        run();
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "FERTIL", "release"}));
        if (c.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        // The expected row must lie within the nine rows starting at the view's top: a top of 20
        // accepts rows 20 to 28.
        EXPECT_TRUE(boxes.tops[0] <= c.row && c.row <= boxes.tops[0] + 8) << boxes.tops[0];
        EXPECT_EQ(boxes.lefts[0], 0);
    }
}

TEST_F(FertpfRun, NoFirstMonthLeavesTheYearAlone) {
    fresh();
    // No first month chosen and, below, no second year: a one-enumeration run with code 2.
    ws->ComboVariableMonth1 = -1;
    ws->SS.SetText(kYear2, QString());
    answer = 2;
    run();
    // With no month the date label keeps only a blank and the year.
    EXPECT_EQ(ws->SS.Text(kRatesDate1), QStringLiteral(" 1990"));
    // On an error the library leaves the zeros passed in; the worksheet shows them.
    EXPECT_EQ(env.boxes.prompts().size(), 1u);
}

TEST_F(FertpfRun, AYearBeyondTheIntegerRangeStopsBeforeTheLibrary) {
    // Below the smallest 32-bit int, so the year cannot be converted.
    ws->SS.SetText(kYear2, QStringLiteral("-3000000000"));
    // A snapshot of every cell's text, to show the failed run changed none.
    const auto before = kalv::test::AllTexts(*ws);
    run();
    // Not even the library object is created.
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_EQ(kalv::test::AllTexts(*ws), before);
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    // The same handler message as the overflow in the ICM test, carrying error number 6.
    EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 6 and")));
}

}  // namespace fertpf_run_tests
}  // namespace
}  // namespace kalv::app
