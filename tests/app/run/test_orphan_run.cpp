// The ORPHAN run on a worksheet laid out by the ORPHAN template, with the recording stand-in for
// the library: what reaches ORPHAN and MATCH, the survivorship block of six estimates, the
// family tables with the run's own reference dates and the always-masked group 45-50, and the
// scroll and message of each code, including input without children ever born of women 20-30.
#include <gtest/gtest.h>

#include "applications/orphan_layout.h"

#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;
using kalv::test::ViewAtMessage;

// A date near 2000 reached by the run's equations in another order of operations: rounding of
// numbers of that size.
constexpr double kDateArithmetic = 1e-9;

// Survivorship estimate k of group i, stored column-major in ADSURV; adsurv(1,1) = 0.99 - 0.01 -
// 0.001 = 0.979, which the worksheet shows as "0.9790".
double adsurv(int k, int i) { return 0.99 - 0.01 * i - 0.001 * k; }
// The AE20 value of group i under region t, with the region as tenths so every cell differs;
// orphanAe20(1,1) = 46.1 and orphanAe20(6,9) = 51.9.
double orphanAe20(int i, int t) { return 45 + i + t / 10.0; }
// A straight-line l(x) for region t that falls faster as t grows; region 1 gives l(15) = 93850 and
// l(60) = 75400.
double orphanLx(int t, int x) { return 100000.0 - (400.0 + 10 * t) * x; }

// The fake library answers ORPHAN and MATCH with the functions above, so each result cell can be
// traced back to one group, one estimate or one region.
struct OrphanRun : ::testing::Test {
    OrphanRun() {
        ws = kalv::test::TemplateWorksheet(12);
        ws->SS.SetText(orphan::kTitle, QStringLiteral("Orphanhood survey"));
        // Like the library's first checks: children ever born of 15-30 inside 0 to 10.
        lib.script("ORPHAN", [this](kalv::test::CallArgs& a) {
            // Only the first three children-ever-born entries are checked, each strictly inside 0
            // to 10, so an emptied cell (read as 0) fails.
            for (int i = 1; i <= 3; ++i) {
                const double c = a.reals("CEB")[std::size_t(i - 1)];
                if (!(c > 0 && c < 10)) {
                    a.integer("IERROR") = 1;
                    // Returning here leaves every output array as the run passed it, so the tables
                    // can only be written from zeros.
                    return;
                }
            }
            // Seven groups: nine estimates each into ADSURV, a year and month into IYR and IMNREF,
            // and nine regional values into AE20 and AE0.
            for (int i = 1; i <= 7; ++i) {
                for (int k = 1; k <= 9; ++k)
                    a.reals("ADSURV")[std::size_t((k - 1) + 9 * (i - 1))] = adsurv(k, i);
                // Group 1 gets 1989 and month 12, which the tables print as " Dec  1989".
                a.integers("IYR")[std::size_t(i - 1)] = 1990 - i;
                a.integers("IMNREF")[std::size_t(i - 1)] = 13 - i;
                for (int t = 1; t <= 9; ++t) {
                    // AE20 and AE0 run with the group fastest, seven per region, unlike ADSURV.
                    const std::size_t k = std::size_t((i - 1) + 7 * (t - 1));
                    a.reals("AE20")[k] = orphanAe20(i, t);
                    a.reals("AE0")[k] = orphanAe20(i, t) + 20;
                }
            }
            // The test sets the code through answer; it is 0 unless a test chooses one.
            a.integer("IERROR") = answer;
        });
        // MATCH fills only the third column of the 101-row ARRAY, ages 0 to 100, with the l(x) of
        // the region named by NREG.
        lib.script("MATCH", [](kalv::test::CallArgs& a) {
            const int t = a.integer("NREG");
            for (int x = 0; x <= 100; ++x)
                a.reals("ARRAY")[std::size_t(x + 2 * 101)] = orphanLx(t, x);
        });
    }
    // Only three children-ever-born cells are typed: 1, 2 and 4, so both parity ratios are 0.5.
    void fill() {
        Choose(*ws, orphan::kMonth, QStringLiteral("June"));
        ws->SS.SetText(orphan::kYear, QStringLiteral("2000"));
        ws->SS.SetText(orphan::kMeanAgeAtChildbearing, QStringLiteral("27"));
        const double snor[] = {0.96, 0.94, 0.9, 0.85, 0.78, 0.69, 0.58};
        const CellRange proportions = orphan::kProportions, born = orphan::kChildrenEverBorn;
        for (int i = 0; i < 7; ++i)
            ws->SS.SetText(proportions.Row1 + i, proportions.Col1, QString::number(snor[i]));
        // Row1, Row1 + 1 and Row2 are rows 9, 10 and 11, the cells the missing-input test empties.
        ws->SS.SetText(born.Row1, born.Col1, QStringLiteral("1"));
        ws->SS.SetText(born.Row1 + 1, born.Col1, QStringLiteral("2"));
        ws->SS.SetText(born.Row2, born.Col1, QStringLiteral("4"));
    }
    void run() { RunWorksheetCommand(*ws); }
    // Counts the recorded events whose name equals method, such as "MATCH".
    std::size_t count(const std::string& method) const {
        return std::size_t(std::count(lib.log.events.begin(), lib.log.events.end(), method));
    }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // The code the fake ORPHAN reports, read when the fake runs, so a test can change it between
    // runs.
    int answer = 0;
};

// The year 2001.5 reaches ORPHAN as 2002 on both calls.
TEST_F(OrphanRun, CallsOrphanThenMatchForWomenThenOrphanAgain) {
    fill();
    ws->SS.SetText(orphan::kYear, QStringLiteral("2001.5"));
    run();
    std::vector<std::string> expected = {"create", "ORPHAN"};
    // One MATCH for each pair of 7 groups and 9 regions: 63 calls between the two ORPHAN calls.
    expected.insert(expected.end(), 63, "MATCH");
    expected.insert(expected.end(), {"ORPHAN", "release"});
    EXPECT_EQ(lib.log.events, expected);

    const kalv::test::RecordedCall& first = lib.log.calls.front();
    // The title reaches LABEL followed by 80 blanks.
    EXPECT_EQ(first.arg("LABEL").text, u"Orphanhood survey" + std::u16string(80, u' '));
    EXPECT_EQ(first.arg("MONTH").integer, 6);
    EXPECT_EQ(first.arg("NYEAR").integer, 2002);
    EXPECT_EQ(first.arg("AGE").real, 27);
    EXPECT_EQ(first.arg("SNOR").reals,
              (std::vector<double>{0.96, 0.94, 0.9, 0.85, 0.78, 0.69, 0.58}));
    // The library gets seven children-ever-born entries; the four not typed are 0.
    EXPECT_EQ(first.arg("CEB").reals, (std::vector<double>{1, 2, 4, 0, 0, 0, 0}));
    const kalv::test::RecordedCall& last = lib.log.calls.back();
    EXPECT_EQ(last.arg("CEB").reals, first.arg("CEB").reals);
    EXPECT_EQ(last.arg("NYEAR").integer, 2002);
    // Call k (1 to 63) is MATCH for group (k-1)/9 + 1 and region (k-1)%9 + 1; k = 10 is group 2,
    // region 1, with CMP 47.1.
    for (std::size_t k = 1; k + 1 < lib.log.calls.size(); ++k) {
        const kalv::test::RecordedCall& m = lib.log.calls[k];
        EXPECT_EQ(m.arg("NSEX").integer, 2);
        EXPECT_EQ(m.arg("NREG").integer, int(k - 1) % 9 + 1);
        EXPECT_DOUBLE_EQ(m.arg("CMP").real, orphanAe20(int(k - 1) / 9 + 1, int(k - 1) % 9 + 1));
    }
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake ORPHAN\n"));
    EXPECT_TRUE(env.boxes.shown.empty());
}

// The preset text at (7,13) shows that nothing is written beyond the sixth estimate.
TEST_F(OrphanRun, WritesSixSurvivorshipEstimatesAndTheFamilyTables) {
    fill();
    ws->SS.SetText(7, 13, QStringLiteral("earlier"));
    run();
    const Worksheet& s = *ws;
    for (int i = 1; i <= 7; ++i) {
        // Column 6 holds the ages 45 to 75 of the seven rows.
        EXPECT_EQ(s.SS.Value(i + 6, 6), 40 + 5 * i);
        for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(s.SS.Value(i + 6, k + 6), adsurv(k, i));
    }
    // Estimates 7 to 9 are not shown.
    EXPECT_EQ(s.SS.Text(7, 13), QStringLiteral("earlier"));
    EXPECT_EQ(s.SS.DisplayText(7, 7), QStringLiteral("0.9790"));
    EXPECT_EQ(s.SS.Text(3, 8), QStringLiteral("  Probability of Surviving From Age 20 to Age X"));
    EXPECT_EQ(s.SS.Text(4, 12), QStringLiteral("Coale-Demeny Model"));
    EXPECT_EQ(s.SS.Text(6, 12), QStringLiteral("          Equation)"));

    EXPECT_EQ(s.SS.Text(3, 20), QStringLiteral("Corresponding Life Expectancies"));
    EXPECT_EQ(s.SS.Text(3, 33), QStringLiteral("Corresponding Probability of Dying"));
    EXPECT_EQ(s.SS.Text(7, 14), QStringLiteral("Life Expectancy at Age Twenty"));
    EXPECT_EQ(s.SS.Text(18, 27), QStringLiteral("Probability of Dying Between Ages 15 and 50"));
    EXPECT_EQ(s.SS.Text(26, 27),
              QStringLiteral("Probably of dying tables only displayed here (i.e. not in document "
                             "output page)"));
    // The two family tables begin at columns 14 and 27; each has rows 8 to 14 and rows 19 to 25
    // for the seven groups.
    for (const int C : {14, 27}) {
        EXPECT_EQ(s.SS.Text(4, C + 1), QStringLiteral("       Reference Date"));
        EXPECT_EQ(s.SS.Text(8, C), QStringLiteral("   15- 20"));
        EXPECT_EQ(s.SS.Text(25, C), QStringLiteral("   45- 50"));
        // The Mon/Year text is the library's date: December 1989 for group 1.
        EXPECT_EQ(s.SS.Text(8, C + 1), QStringLiteral(" Dec  1989"));
        // Group 7 is never dated.
        for (const int r : {14, 25}) {
            // Rows 14 and 25 are group 7, masked with XXXX in both date columns.
            EXPECT_EQ(s.SS.Text(r, C + 1), QStringLiteral("     XXXX"));
            EXPECT_EQ(s.SS.Text(r, C + 2), QStringLiteral("        XXXX"));
        }
    }
    // Row 13 is group 6 and column 25 is region 9, since region 1 of the first table is column 17.
    EXPECT_DOUBLE_EQ(s.SS.Value(13, 25), orphanAe20(6, 9));
    // The dying table at column 27 puts region 1 in column 30: 1 - 75400/93850, about 0.1966, from
    // ages 15 to 60 in its first block.
    EXPECT_DOUBLE_EQ(s.SS.Value(8, 30), 1 - orphanLx(1, 60) / orphanLx(1, 15));
    // The second block, row 19 onwards, runs from 15 to 50; region 9 sits in column 38.
    EXPECT_DOUBLE_EQ(s.SS.Value(19, 38), 1 - orphanLx(9, 50) / orphanLx(9, 15));
    // The run leaves the cursor at row 0, column 1.
    EXPECT_EQ(s.SS.Row(), 0);
    EXPECT_EQ(s.SS.Col(), 1);
}

TEST_F(OrphanRun, DecimalReferenceDatesComeFromTheRunsOwnEquations) {
    // Mean age 27, SNOR(1) 0.96, both parity ratios 0.5: 9.1757 years before June 2000.
    fill();
    run();
    // June counts as 5.5/12 of the year: 2000.4583 - 9.1757 = 1991.2826.
    const double date = 2000 + 5.5 / 12 - 9.1757;
    for (const int C : {14, 27}) {
        EXPECT_NEAR(ws->SS.Value(8, C + 2), date, kDateArithmetic);
        // Row 19 is group 1 of the second block, with the same date shown to two decimals.
        EXPECT_EQ(ws->SS.DisplayText(19, C + 2), QStringLiteral("1991.28"));
    }
    // Group 6: 52 - 1.22 A + 0.77 R1 + 0.541 R2 - 60.05 S + 1.98 S A.
    const double t6 = 52.0 - 1.22 * 27 + 0.77 * 0.5 + 0.541 * 0.5 - 60.05 * 0.69 + 1.98 * 0.69 * 27;
    // Row 13 is group 6; column 16 is the decimal date of the first table.
    EXPECT_NEAR(ws->SS.Value(13, 16), 2000 + 5.5 / 12 - t6, kDateArithmetic);
}

TEST_F(OrphanRun, EachCodeBringsItsInputIntoViewAfterTheTables) {
    struct Case {
        int code;
        int row, col;
        QString message;
    };
    const Case cases[] = {
        {1, 9, 1,
         QStringLiteral("Error: Input value(s) for Children Ever Born outside the range of 0 and "
                        "10 or values are missing within input series.")},
        {2, 7, 5,
         QStringLiteral("Error: Input value(s) for proportion not orphaned outside the range of 0 "
                        "and 1 or values are missing within input series.")},
        {3, 3, 2, QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {4, 5, 2,
         QStringLiteral("Error: Input value(s) for average age at childbearing outside the range "
                        "of 15 and 50 or values are missing within input series.")},
        {6, -1, -1, QString()},
    };
    fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        answer = c.code;
        // Scrolling far away first means the message can only find its cell in view if the run
        // scrolled back.
        ws->SS.SetTopRow(40);
        ws->SS.SetLeftCol(20);
        // Emptying a result cell each time shows the tables are written again before the message
        // of every code.
        ws->SS.SetText(8, 17, QString());
        ViewAtMessage boxes(*ws);
        run();
        EXPECT_DOUBLE_EQ(ws->SS.Value(8, 17), orphanAe20(1, 1));
        // Code 6 has no message, so no prompt must appear.
        if (c.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        EXPECT_TRUE(boxes.cellInView(c.row, c.col))
            << "top " << boxes.tops[0] << " left " << boxes.lefts[0];
    }
}

TEST_F(OrphanRun, MissingChildrenEverBornEndInTheLibrarysMessage) {
    struct Case {
        const char* what;
        int row;  // the cell emptied
        bool tablesWritten;
    };
    const Case cases[] = {
        // Without the parity ratios there are no reference dates: nothing is written.
        {"women 20-25", 10, false},
        {"women 25-30", 11, false},
        {"women 15-20: the tables are written from zeros", 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh worksheet for each case, since the previous case may have written the tables.
        ws = kalv::test::TemplateWorksheet(12);
        fill();
        ws->SS.SetText(c.row, 1, QString());
        // Every text before the run, to prove that a refused run writes nothing.
        const std::vector<QString> before = kalv::test::AllTexts(*ws);
        env.boxes.shown.clear();
        lib.log.events.clear();
        run();
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{QStringLiteral(
                      "Error: Input value(s) for Children Ever Born outside the range of 0 and 10 "
                      "or values are missing within input series.")});
        // The 63 MATCH calls still take place although the fake ORPHAN returned code 1.
        EXPECT_EQ(count("MATCH"), 63u);
        EXPECT_EQ(lib.log.events.back(), "release");
        if (c.tablesWritten) {
            // The fake returned before filling AE20, so the tables show the zeros the run passed
            // in.
            EXPECT_EQ(ws->SS.Value(8, 17), 0);
            EXPECT_EQ(ws->SS.Text(3, 20), QStringLiteral("Corresponding Life Expectancies"));
        } else {
            EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        }
        // The document output shows the library's report of the refused input.
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake ORPHAN\n"));
    }
}

}  // namespace
}  // namespace kalv::app
