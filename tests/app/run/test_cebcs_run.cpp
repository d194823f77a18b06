// The CEBCS run on a worksheet laid out by the CEBCS template, with the recording stand-in for
// the library: the notice for tabulation by age of mother, what reaches CEBCS, the probability
// table, the three index tables and the under-five table with their flags and reference dates,
// and the scroll and message of each code, including input the parity ratios cannot be made of.
#include <gtest/gtest.h>

#include "applications/cebcs_layout.h"
#include "cebcs_reference_dates.h"
#include "common/numbers.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

using test::Choose;
using test::FakeLibrary;
using test::RunEnvironment;
using test::ViewAtMessage;

// Seven groups of children ever born. Each one is at least the kCS value at the same index and at
// most 10, so the scripted check below lets them all through. The first three also supply the two
// parity ratios that decimalDate passes on.
constexpr double kCEB[7] = {0.9, 2.1, 3.2, 4.1, 4.8, 5.3, 5.6};
// Children surviving. Each is above zero and below its kCEB counterpart; group 4's 3.45 against
// 4.1 is the pair that a case later breaks by typing 4.2.
constexpr double kCS[7] = {0.82, 1.85, 2.75, 3.45, 3.95, 4.3, 4.45};

// The stand-in's results tell their place.
double outarr(int k, int i, int g) {
    // The value encodes its own indices, so a cell shows which slot it was copied from. For
    // example, k=2, i=1, g=1 gives 0.02+0.001+0.0001 = 0.0211, and k=4, i=1, g=1 gives 51.01.
    return k == 4 ? 50 + i + g / 100.0 : 0.01 * k + 0.001 * i + 0.0001 * g;
}

// Compared verbatim as the only prompt when tabulation by age of mother is chosen.
const QString kNotice = QStringLiteral(
    "Notice:  Input data by age group of mother is no longer supported by CEBCS because this was "
    "replaced by the QFIVE application.  Please copy all data from CEBCS to QFIVE and set data "
    "type to the average number of children born and children surviving.  As a default value, "
    "sex ratio at birth can be set to 1.05 and model can use both sexes combined.  Please use "
    "CEBCS for input data by duration of marriage.");

// The fixture scripts the CEBCS call once, in the constructor. The script reads flags and answer
// only when the run reaches the library, so a test sets them before run() and can change them
// between runs.
struct CebcsRun : ::testing::Test {
    CebcsRun() {
        // Every test starts from the template numbered 3, whose cells the cebcs layout constants
        // name. Tests that replace ws must set the title again themselves.
        ws = test::TemplateWorksheet(3);
        ws->SS.SetText(cebcs::kTitle, QStringLiteral("Marriage cohorts"));
        // Like the library's checks, in its order; on success results that tell their place.
        lib.script("CEBCS", [this](test::CallArgs& a) {
            // The checks follow the library's order: the seven groups first, then NOPT, then
            // MONTH. A bad group therefore returns code 1 even when the month is also missing.
            for (int i = 0; i < 7; ++i) {
                const double ceb = a.reals("CEB")[std::size_t(i)];
                const double cs = a.reals("CS")[std::size_t(i)];
                // Written as !(cs > 0) so that a NaN count fails the check. An empty cell read as
                // 0 also fails it.
                if (!(cs > 0) || ceb < cs || ceb > 10) {
                    a.integer("IERROR") = 1;
                    return;
                }
            }
            // Code 2 when NOPT is anything but 1 or 2. An unchosen tabulation reaches this check.
            if (a.integer("NOPT") != 1 && a.integer("NOPT") != 2) {
                a.integer("IERROR") = 2;
                return;
            }
            // Code 3 for a month outside 1 to 12; an unchosen month arrives as -1.
            if (a.integer("MONTH") < 1 || a.integer("MONTH") > 12) {
                a.integer("IERROR") = 3;
                return;
            }
            // Indices are 1-based and arrays are column-major. IYR and IMNVAL are 2 by 7 and
            // indexed (j,i), LTGTOK is 7 by 9 by (i,g), and OUTARR is 4 by 7 by 9 by (k,i,g), so
            // k=2, i=1, g=1 sits at offset 1.
            for (int i = 1; i <= 7; ++i) {
                a.reals("D")[std::size_t(i - 1)] = 0.01 * i;
                for (int j = 1; j <= 2; ++j) {
                    // For group 1, set 1 gets year 1998 and month 2, and set 2 gets 1997 and month
                    // 3. These give the "Feb 1998" and "Mar 1997" headings checked later.
                    a.integers("IYR")[std::size_t((j - 1) + 2 * (i - 1))] = 2000 - i - j;
                    a.integers("IMNVAL")[std::size_t((j - 1) + 2 * (i - 1))] = i + j;
                }
                for (int g = 1; g <= 9; ++g) {
                    // flags is used with 1-based i and g, which is why it has 8 by 10 entries with
                    // row and column 0 unused.
                    a.integers("LTGTOK")[std::size_t((i - 1) + 7 * (g - 1))] = flags[i][g];
                    for (int k = 1; k <= 4; ++k)
                        a.reals("OUTARR")[std::size_t((k - 1) + 4 * (i - 1) + 28 * (g - 1))] =
                            outarr(k, i, g);
                }
            }
            // The code is set only after every result is filled, so a nonzero answer (such as 4)
            // still arrives with complete tables.
            a.integer("IERROR") = answer;
        });
    }
    // An empty tabulation leaves the combo box as the template has it; the default gives NOPT 2.
    void fill(const QString& tabulation = QStringLiteral("By Duration of Marriage")) {
        ws->SS.SetText(cebcs::kMeanAge, QStringLiteral("27"));
        Choose(*ws, cebcs::kMonth, QStringLiteral("November"));
        ws->SS.SetText(cebcs::kYear, QStringLiteral("2001"));
        if (!tabulation.isEmpty()) Choose(*ws, cebcs::kTabulation, tabulation);
        for (int i = 0; i < 7; ++i) {
            // Both input columns are filled downward from their Row1, one group per row.
            ws->SS.SetText(cebcs::kEverBorn.Row1 + i, cebcs::kEverBorn.Col1,
                           QString::number(kCEB[i]));
            ws->SS.SetText(cebcs::kSurviving.Row1 + i, cebcs::kSurviving.Col1,
                           QString::number(kCS[i]));
        }
    }
    // Goes through the worksheet command, unlike the notice test, which calls the procedure for
    // CEBCS directly.
    void run() { RunWorksheetCommand(*ws); }
    // The decimal reference date of group i under equation set j for November of `year`.
    static double decimalDate(int j, int i, int month = 11, double year = 2001) {
        // The two parity ratios come from the fixed kCEB, so they do not follow cells changed on
        // the worksheet.
        return test::cebcsReferenceDate(j, i, kCEB[0] / kCEB[1], kCEB[1] / kCEB[2], month, year);
    }

    // env.boxes records every message box shown during a run.
    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // LTGTOK per group i and family g. The tests use 1 for below the family's range and 2 for
    // above it, and 0 for no flag.
    int flags[8][10] = {};
    // The IERROR the script returns after filling the results.
    int answer = 0;
};

TEST_F(CebcsRun, TabulationByAgeOfMotherOnlyShowsTheNotice) {
    fill(QStringLiteral("By Age of Mother"));
    // The cursor is moved off (0,1) because a full run leaves it at (0,1). Any reset would then
    // show.
    ws->SS.SetRow(5);
    ws->SS.SetCol(2);
    const std::vector<QString> before = test::AllTexts(*ws);
    const int startLowerGrid = ws->StartLowerGrid;
    // Nothing may be touched: no library event, no text, and the same StartLowerGrid and cursor as
    // before.
    RunProcedureFor(QStringLiteral("CEBCS"))(*ws);
    EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{kNotice});
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_EQ(test::AllTexts(*ws), before);
    EXPECT_EQ(ws->StartLowerGrid, startLowerGrid);
    EXPECT_EQ(ws->SS.Row(), 5);
    EXPECT_EQ(ws->SS.Col(), 2);
}

TEST_F(CebcsRun, PassesTheInputsAndZeroResults) {
    fill();
    ws->SS.SetText(cebcs::kYear, QStringLiteral("2001.5"));  // halves go to the even year
    // Text that is not a number becomes AGE 0. The run goes on with no message, because the
    // scripted library does not check AGE.
    ws->SS.SetText(cebcs::kMeanAge, QStringLiteral("abc"));
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "CEBCS", "release"}));
    const test::RecordedCall& c = lib.log.lastCall();
    // The title is padded with 80 blanks.
    EXPECT_EQ(c.arg("LABEL").text, u"Marriage cohorts" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("MONTH").integer, 11);
    // 2001.5 rounds half to even, giving 2002.
    EXPECT_EQ(c.arg("NYEAR").integer, 2002);
    EXPECT_EQ(c.arg("NOPT").integer, 2);
    EXPECT_EQ(c.arg("AGE").real, 0);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    // The arrays the library fills are expected to be zero in the recorded call, so they are
    // compared as passed in rather than as the script left them.
    EXPECT_EQ(c.arg("CEB").reals, std::vector<double>(std::begin(kCEB), std::end(kCEB)));
    EXPECT_EQ(c.arg("CS").reals, std::vector<double>(std::begin(kCS), std::end(kCS)));
    for (const char* name : {"D", "OUTARR"})
        for (double v : c.arg(name).reals) EXPECT_EQ(v, 0) << name;
    for (const char* name : {"LTGTOK", "IYR", "IMNVAL"})
        for (std::int32_t v : c.arg(name).integers) EXPECT_EQ(v, 0) << name;
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake CEBCS\n"));
    EXPECT_TRUE(env.boxes.shown.empty());
}

TEST_F(CebcsRun, WritesTheProbabilityIndexAndUnderFiveTables) {
    fill();
    // Set to 60 beforehand to show that the run sets it to 52 itself.
    ws->StartLowerGrid = 60;
    run();
    const Worksheet& s = *ws;
    // The probability table.
    const int ages[7] = {2, 3, 5, 10, 15, 20, 25};
    for (int i = 1; i <= 7; ++i) {
        // Rows 14 to 20 are groups 1 to 7. D is in column 4, the fixed age in column 5, and OUTARR
        // k=1 in columns 6 to 14.
        EXPECT_DOUBLE_EQ(s.SS.Value(13 + i, 4), 0.01 * i);
        EXPECT_EQ(s.SS.Value(13 + i, 5), ages[i - 1]);
        for (int g = 1; g <= 9; ++g) EXPECT_DOUBLE_EQ(s.SS.Value(13 + i, 5 + g), outarr(1, i, g));
    }
    // D is displayed to three decimals.
    EXPECT_EQ(s.SS.DisplayText(14, 4), QStringLiteral("0.010"));
    EXPECT_EQ(s.SS.Text(9, 8),
              QStringLiteral("                 Probability  of  Dying  Before  Age  X"));
    EXPECT_EQ(s.SS.Text(12, 6), QStringLiteral("   Latin Am."));
    EXPECT_EQ(s.SS.Text(12, 29), QStringLiteral("     South"));

    // The index tables: Str of the rounded value, Orvanta in 19-23, Coale-Demeny in 26-29.
    EXPECT_EQ(s.SS.Text(14, 19), QStringLiteral(" .021"));  // 0.0211 to 3 decimals
    EXPECT_EQ(s.SS.Text(24, 29), QStringLiteral(" .032"));  // 0.0319
    EXPECT_EQ(s.SS.Text(34, 19), QStringLiteral(" 51"));    // 51.01 to 1 decimal
    EXPECT_EQ(s.SS.Text(40, 26), QStringLiteral(" 57.1"));  // 57.06
    for (int i = 1; i <= 7; ++i) {
        // Each of the four tables (tops 13, 23, 33, 43) labels every group in column 16.
        for (const int top : {13, 23, 33, 43}) EXPECT_FALSE(s.SS.Text(top + i, 16).isEmpty());
        // Group i is dated month i + 1 of 1999 - i (set 1) and month i + 2 of 1998 - i (set 2).
        for (const int r : {13 + i, 23 + i, 33 + i, 43 + i}) {
            // Str puts a blank before a non-negative number, which is why "Feb" is followed by two
            // spaces, as in "   Feb  1998".
            EXPECT_EQ(s.SS.Text(r, 17),
                      QStringLiteral("   ") +
                          QString(globals().MonthNames[std::size_t(i + 1)]).left(3) + u' ' +
                          Str(1999 - i));
            // Column 18 holds set 1's decimal date and column 25 holds set 2's, both rounded half
            // to even to two decimals.
            EXPECT_EQ(s.SS.Value(r, 18), roundHalfEven(decimalDate(1, i), 2));
            EXPECT_EQ(s.SS.Value(r, 25), roundHalfEven(decimalDate(2, i), 2));
        }
    }
    EXPECT_EQ(s.SS.Text(14, 17), QStringLiteral("   Feb  1998"));
    EXPECT_EQ(s.SS.Text(14, 24), QStringLiteral("   Mar  1997"));
    // The label widths differ: "0 -   5" pads the single-digit bound, while "30 - 35" does not.
    EXPECT_EQ(s.SS.Text(14, 16), QStringLiteral("      0 -   5"));
    EXPECT_EQ(s.SS.Text(50, 16), QStringLiteral("    30 - 35"));

    // Under-five mortality: 1 - (1 - q(0,1)) (1 - q(1,4)), to 3 decimals.
    for (int i = 1; i <= 7; ++i) {
        for (int g = 1; g <= 9; ++g) {
            // For i=1, g=1 this is 1 - 0.9789 × 0.9689 = 0.05154, which is shown as .052.
            const double u = 1 - (1 - outarr(2, i, g)) * (1 - outarr(3, i, g));
            // Families 1 to 5 go in columns 19 to 23 and families 6 to 9 in columns 26 to 29;
            // columns 24 and 25 hold the second set's dates.
            const int col = g <= 5 ? 18 + g : 20 + g;
            EXPECT_EQ(s.SS.Text(43 + i, col), Str(roundHalfEven(u, 3)));
        }
    }
    EXPECT_EQ(s.SS.Text(51, 16),
              QStringLiteral("Under five mortality only displayed here (i.e. not in document "
                             "output page)"));
    // The note sits in row 51, and the lower grid starts right after it at 52, whatever it was
    // before. The cursor ends at (0,1).
    EXPECT_EQ(s.StartLowerGrid, 52);
    EXPECT_EQ(s.SS.Row(), 0);
    EXPECT_EQ(s.SS.Col(), 1);
}

TEST_F(CebcsRun, FlagsPointTheOtherWayForLifeExpectancy) {
    // Group 1, family 1 (row 14 and so on, column 19): "<" on the q tables but ">" on the life
    // expectancy table in rows 34 to 40.
    flags[1][1] = 1;  // below the family's range
    // Group 2, family 6 (column 26): ">" on the q tables and "<" on the life expectancy table.
    flags[2][6] = 2;  // above it
    fill();
    run();
    const Worksheet& s = *ws;
    EXPECT_EQ(s.SS.Text(14, 19), QStringLiteral("<  .021"));
    EXPECT_EQ(s.SS.Text(24, 19), QStringLiteral("<  .031"));
    EXPECT_EQ(s.SS.Text(34, 19), QStringLiteral(">  51"));
    EXPECT_TRUE(s.SS.Text(44, 19).startsWith(QStringLiteral("<  .")));
    EXPECT_EQ(s.SS.Text(15, 26), QStringLiteral(">  .023"));
    EXPECT_EQ(s.SS.Text(25, 26), QStringLiteral(">  .033"));
    EXPECT_EQ(s.SS.Text(35, 26), QStringLiteral("<  52.1"));
    EXPECT_TRUE(s.SS.Text(45, 26).startsWith(QStringLiteral(">  .")));
}

// The script returns before filling, so the tables are written from zeros. The age column's first
// value is 2 in both cases where a tabulation is chosen and 1 when none is. The month is -1 when
// none is chosen and feeds the date check.
TEST_F(CebcsRun, EachCodeBringsItsInputIntoViewAfterZeroTables) {
    struct Case {
        const char* what;
        std::function<void(Worksheet&)> change;
        int row, col;
        QString message;
        int firstAge;  // the age column's first value
        int month;     // in the decimal dates
    };
    const Case cases[] = {
        {"children surviving above children ever born",
         [](Worksheet& w) {
             w.SS.SetText(cebcs::kSurviving.Row1 + 3, cebcs::kSurviving.Col1,
                          QStringLiteral("4.2"));
         },
         cebcs::kChildren.Row1, cebcs::kChildren.Col1,
         QStringLiteral("Error: Input values for Children Ever Born and Children Surviving must be "
                        "greater than 0 and less than 10 and Children Surviving cannot be greater "
                        "than Children Ever Born."),
         2, 11},
        {"no tabulation chosen", [](Worksheet& w) { w.ComboVariableFertilityTabulation = -1; },
         cebcs::kTabulationRow.Row1, cebcs::kTabulationRow.Col1,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Tabulation\"."), 1, 11},
        {"no month chosen", [](Worksheet& w) { w.ComboVariableMonth1 = -1; }, cebcs::kMonthRow.Row1,
         cebcs::kMonthRow.Col1,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month\"."), 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(3);
        fill();
        c.change(*ws);
        // Scrolling away first means the offending cell can only be in view at the message if the
        // run scrolled to it.
        ws->SS.SetTopRow(40);
        ws->SS.SetLeftCol(20);
        // Records each prompt together with the top row and left column at the moment it was
        // shown.
        ViewAtMessage boxes(*ws);
        run();
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        EXPECT_TRUE(boxes.cellInView(c.row, c.col))
            << "top " << boxes.tops[0] << " left " << boxes.lefts[0];
        // The tables are written from the untouched zero results.
        EXPECT_EQ(ws->SS.Value(14, 5), c.firstAge);
        EXPECT_EQ(ws->SS.Value(14, 4), 0);
        // Str of 0 is " 0", and the month-and-year heading of zeros is "     0".
        EXPECT_EQ(ws->SS.Text(14, 19), QStringLiteral(" 0"));
        EXPECT_EQ(ws->SS.Text(44, 29), QStringLiteral(" 0"));
        EXPECT_EQ(ws->SS.Text(14, 17), QStringLiteral("     0"));
        // Set 2's date for group 7 is still computed from the chosen month and year after the
        // library fails.
        EXPECT_EQ(ws->SS.Value(20, 25), roundHalfEven(decimalDate(2, 7, c.month), 2));
    }
}

TEST_F(CebcsRun, CodeFourAndOthersFollowTheirChains) {
    fill();
    // The script returns code 4 only after filling every result, and the message is still shown.
    answer = 4;
    ViewAtMessage boxes(*ws);
    run();
    EXPECT_EQ(boxes.prompts,
              std::vector<QString>{QStringLiteral(
                  "Error: Input value(s) for Mean Age at Childbearing outside the range of 15 and "
                  "50 or value is missing.")});
    boxes.prompts.clear();
    // Code 7 shows no message on this path.
    answer = 7;
    run();
    EXPECT_TRUE(boxes.prompts.empty());
}

// An empty cell in group 5-10 or 10-15 makes a parity ratio divide by zero, so nothing is written
// to the worksheet. An empty group 0-5 only makes a ratio zero, and a children surviving cell
// takes no part in the ratios, so those cases write zero tables. Every case still calls the
// library and gets code 1.
TEST_F(CebcsRun, ChildrenEverBornMissingForTheParityRatiosLeaveTheWorksheetAsItWas) {
    struct Case {
        const char* what;
        int row, col;
        bool written;
    };
    const Case cases[] = {
        {"group 5-10 empty", 15, 2, false},
        {"group 10-15 empty", 16, 2, false},
        {"group 0-5 empty: zero tables", 14, 2, true},
        {"a children surviving cell empty: zero tables", 18, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(3);
        fill();
        ws->SS.SetText(c.row, c.col, QString());
        const std::vector<QString> before = test::AllTexts(*ws);
        // env and lib live for the whole test, so the previous case's records are cleared here.
        env.boxes.shown.clear();
        lib.log.events.clear();
        run();
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{QStringLiteral(
                      "Error: Input values for Children Ever Born and Children Surviving must be "
                      "greater than 0 and less than 10 and Children Surviving cannot be greater "
                      "than Children Ever Born.")});
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "CEBCS", "release"}));
        if (c.written) {
            EXPECT_EQ(ws->SS.Text(14, 19), QStringLiteral(" 0"));
        } else {
            EXPECT_EQ(test::AllTexts(*ws), before);
        }
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake CEBCS\n"));
    }
}

TEST_F(CebcsRun, ASecondRunOverwritesTheFirst) {
    fill();
    // Group 3, family 3 (row 16, column 21) is flagged only on the first run.
    flags[3][3] = 2;
    run();
    flags[3][3] = 0;
    // Changes the group 1 children surviving value from 0.82 to 0.8, so the second run reads
    // different data.
    ws->SS.SetText(14, 3, QStringLiteral("0.8"));
    run();
    const std::vector<QString> twice = test::AllTexts(*ws);
    // The flag from the first run is gone from the cell.
    EXPECT_EQ(ws->SS.Text(16, 21), QStringLiteral(" .023"));
    // The same worksheet run twice ends as a fresh one run once with the second data.
    ws = test::TemplateWorksheet(3);
    // The fresh sheet is not titled by the fixture, and the title reaches the library's label.
    ws->SS.SetText(cebcs::kTitle, QStringLiteral("Marriage cohorts"));
    fill();
    ws->SS.SetText(14, 3, QStringLiteral("0.8"));
    run();
    EXPECT_EQ(test::AllTexts(*ws), twice);
}

}  // namespace
}  // namespace kalv::app
