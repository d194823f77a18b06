// The UNABR run on a worksheet laid out by the UNABR template, with the recording stand-in for
// the library: the observed series passed, the fitted values emptied past the last observed
// group, the parameters, the single-year table, and the scroll and message of each code.
#include <gtest/gtest.h>

#include <array>

#include "applications/unabr_layout.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;

// Eighteen observed q values, one per abridged group from 0-1 onward. Every one lies strictly
// between 0 and 1, so a full series passes both checks of the scripted UNABR and reaches the
// fitted output.
constexpr std::array<double, 18> kObserved = {0.045,   0.011,   0.0034,  0.00364, 0.00402, 0.00462,
                                              0.00559, 0.00712, 0.00955, 0.01342, 0.01953, 0.0292,
                                              0.04438, 0.06807, 0.10457, 0.15976, 0.24069, 0.35375};

// Each test gets a fresh fixture: a worksheet from template 16, a recording library whose UNABR is
// scripted below, and the message boxes captured by env.
struct UnabrRun : ::testing::Test {
    UnabrRun() {
        ws = kalv::test::TemplateWorksheet(16);
        ws->SS.SetText(unabr::kTitle, QStringLiteral("Graduated"));
        // Like the library: code 1 when the series ends before the group 60-65 (nothing
        // computed), 2 when a value up to the last one is not inside 0 to 1; otherwise the
        // answer below, with tables whose values tell their place.
        lib.script("UNABR", [this](kalv::test::CallArgs& a) {
            // QXMX is the observed series as the run passed it; its 18 entries line up with
            // kObserved.
            std::span<double> q = a.reals("QXMX");
            int last = 0;
            // Scans from the end for the last nonzero entry and keeps its 1-based position. An
            // all-zero series leaves last at 0, and 13 typed groups give last = 13.
            for (int i = 18; i >= 1; --i) {
                if (q[i - 1] != 0) {
                    last = i;
                    break;
                }
            }
            // Position 14 is the group 60-65 (0-1, 1-5, then fives from 5-10). So 13 groups or
            // fewer return code 1 and leave every output array untouched.
            if (last < 14) {
                a.integer("IERROR") = 1;
                return;
            }
            for (int i = 0; i < last; ++i) {
                // The negated test also rejects NaN. A blank cell inside the series arrives as 0
                // and lands here with code 2.
                if (!(q[i] > 0 && q[i] < 1)) {
                    a.integer("IERROR") = 2;
                    return;
                }
            }
            // Offsets of 0.0000049 vanish when rounded to five decimals, so the fitted column
            // shows the observed values back. For example, 0.045 + 0.0000049 shows as 0.04500, and
            // every difference shows as 0.0.
            for (int i = 0; i < 18; ++i) {
                a.reals("FYQ")[i] = q[i] + 0.0000049;
                a.reals("CMPD")[i] = 0.0000049;
                a.reals("CMPR")[i] = 1.00049;
            }
            // The added 1e-9 survives only if the parameters are written unrounded.
            for (int i = 0; i < 8; ++i) a.reals("PARMS")[i] = 0.001 * (i + 1) + 1e-9;
            // Single-year values that test rounding: AM at age 0 is 0.0000051, which rounds up to
            // 0.00001; Q at age 0 rounds down to 0. SLX, 100000.5 - 900 * i, always ends in .5 to
            // exercise halves going to even.
            for (int i = 0; i < 101; ++i) {
                a.reals("AM")[i] = 0.001 * i + 0.0000051;
                a.reals("Q")[i] = 0.001 * i + 0.0000049;
                a.reals("SLX")[i] = 100000.5 - 900 * i;
                a.reals("E0")[i] = 70.005 - 0.5 * i;
            }
            // Reached only when both checks pass, so a test's answer never overrides codes 1 and
            // 2.
            a.integer("IERROR") = answer;
        });
    }
    // Types the first groups values into the observed column from its first row down; later cells
    // keep what the template gave them.
    void typeObserved(int groups) {
        for (int i = 0; i < groups; ++i)
            ws->SS.SetText(unabr::kObserved.Row1 + i, unabr::kObserved.Col1,
                           QString::number(kObserved[std::size_t(i)]));
    }
    void run() { RunWorksheetCommand(*ws); }

    // env collects the message boxes the run shows; tests read them through env.boxes.
    RunEnvironment env;
    // lib records the events and calls of the run and counts live library objects, so a test can
    // check the object was released.
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // The IERROR the scripted UNABR returns once the series passes its checks; 0 unless a test
    // sets it.
    int answer = 0;
};

// Message of code 2. Its parts are joined by carriage returns, so a match must include those
// separators.
const QString kUnabrOutside =
    QStringLiteral("Error: Input q(x,n) or model value(s) outside the range of 0 and 1") + u'\r' +
    QStringLiteral("or") + u'\r' + QStringLiteral("model has missing values within input series.");
// Message of code 1, a series ending before 60-65.
const QString kTooFew = QStringLiteral(
    "User defined model must have valid entries for all ages groups up to a minimum of 60-65.");
const QString kNoConvergence = QStringLiteral(
    "Warning: Curve fitting algorithm for UNABR did not converge (i.e. curve fitting did not "
    "stablize).  Please check input values and also compare them with the fitted values.");

// answer stays 0, so this is the path with no code: no message box, and all output written.
TEST_F(UnabrRun, PassesTheSeriesAndWritesTheFittedValuesParametersAndTable) {
    typeObserved(18);
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "UNABR", "release"}));
    const kalv::test::RecordedCall& c = lib.log.lastCall();
    // The title goes in followed by 80 spaces.
    EXPECT_EQ(c.arg("LABEL").text, u"Graduated" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("QXMX").reals, std::vector<double>(kObserved.begin(), kObserved.end()));
    // The output arrays are recorded zero-filled at these lengths, so the call is recorded as it
    // went in, before the script writes them.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"Q", 125},    {"SLX", 125}, {"FYQ", 18}, {"CMPD", 100},
        {"CMPR", 100}, {"AM", 125},  {"E0", 125}, {"PARMS", 8},
    };
    for (const auto& [name, n] : sizes)
        EXPECT_EQ(c.arg(name).reals, std::vector<double>(n)) << name;
    EXPECT_EQ(c.arg("NPLT").integer, 0);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);

    // Headings.
    EXPECT_EQ(ws->SS.Text(3, 2), QStringLiteral("     Fitted"));
    EXPECT_EQ(ws->SS.Text(4, 2), QStringLiteral("     q(x,n)"));
    EXPECT_EQ(ws->SS.Text(4, 3), QStringLiteral(" Difference  "));
    EXPECT_EQ(ws->SS.Text(4, 4), QStringLiteral("     Ratio"));
    EXPECT_EQ(ws->SS.Text(3, 7), QStringLiteral("                Unabridged life table"));
    EXPECT_EQ(ws->SS.Text(4, 6), QStringLiteral("       Age"));
    EXPECT_EQ(ws->SS.Text(4, 10), QStringLiteral("        e(x)"));
    EXPECT_EQ(ws->SS.Edges(3, 0).Left, 1);
    EXPECT_EQ(ws->SS.Edges(4, 4).Right, 1);
    EXPECT_EQ(ws->SS.Edges(3, 7).Bottom, 1);  // the line between the two heading rows
    EXPECT_EQ(ws->SS.Edges(3, 2).Bottom, 0);
    // Fitted values, differences and ratios rounded to 5 decimals.
    EXPECT_EQ(ws->SS.Value(6, 2), 0.04500);
    // Row 6 holds group 1 and row 23 group 18; the 0.0000049 offset drops out at five decimals.
    EXPECT_EQ(ws->SS.Value(23, 2), 0.35375);
    EXPECT_EQ(ws->SS.Value(6, 3), 0.0);
    // The value keeps 1.00049 at five decimals, while the column's 0.00 format shows only 1.00.
    EXPECT_EQ(ws->SS.Value(6, 4), 1.00049);
    EXPECT_EQ(ws->SS.DisplayText(6, 4), QStringLiteral("1.00"));
    // Parameters unrounded.
    EXPECT_EQ(ws->SS.Text(26, 0), QStringLiteral("            Parameters"));
    EXPECT_EQ(ws->SS.Text(27, 0), QStringLiteral("        A="));
    EXPECT_EQ(ws->SS.Text(34, 0), QStringLiteral("        H="));
    // Exact equality with 0.001 + 1e-9 shows the parameters are not rounded.
    EXPECT_EQ(ws->SS.Value(27, 1), 0.001 + 1e-9);
    // The single-year table: ages 0 to 99 in rows 5 to 104, then "100+".
    EXPECT_EQ(ws->SS.Value(5, 6), 0);
    EXPECT_EQ(ws->SS.Value(104, 6), 99);
    EXPECT_EQ(ws->SS.Text(105, 6), QStringLiteral("        100+"));
    EXPECT_EQ(ws->SS.Value(5, 7), 0.00001);
    EXPECT_EQ(ws->SS.Value(5, 8), 0.0);
    EXPECT_EQ(ws->SS.Value(5, 9), 100000);  // 100000.5 to even
    // Row 6 is age 1: 100000.5 - 900 = 99100.5, which rounds to the even 99100.
    EXPECT_EQ(ws->SS.DisplayText(6, 9), QStringLiteral("99100"));
    EXPECT_EQ(ws->SS.Value(5, 10), 70.0);  // 70.005 to two decimals
    // Row 105 is the 100+ line, index 100: 70.005 - 50 is expected as 20.0 at two decimals.
    EXPECT_EQ(ws->SS.Value(105, 10), 20.0);
    const std::pair<int, const char*> formats[] = {{2, "0.00000"}, {3, "0.00000"}, {4, "0.00"},
                                                   {7, "0.00000"}, {8, "0.00000"}, {9, "######"},
                                                   {10, "0.00"}};
    // Each output column's number format, checked column by column.
    for (const auto& [col, f] : formats) EXPECT_EQ(ws->SS.ColFormat(col), QString::fromLatin1(f));
    // The parameter heading stays selected.
    EXPECT_EQ(ws->SS.Selection(), (CellRange{26, 0, 26, 1}));
    // The current cell is the left end of the selected heading.
    EXPECT_EQ(ws->SS.Row(), 26);
    EXPECT_EQ(ws->SS.Col(), 0);
    EXPECT_TRUE(env.boxes.shown.empty());
}

// With 14 groups the run succeeds silently; 13 or 0 groups end with code 1.
TEST_F(UnabrRun, FittedRowsPastTheLastObservedGroupAreEmptied) {
    struct Case {
        const char* what;
        int groups;
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {"groups 0-1 to 60-65", 14, {}},
        {"groups to 55-60", 13, {kTooFew}},
        {"all empty", 0, {kTooFew}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh worksheet per case, so groups typed by an earlier case do not carry into this
        // one.
        ws = kalv::test::TemplateWorksheet(16);
        typeObserved(c.groups);
        // env lives for the whole test, so its boxes are cleared before each case.
        env.boxes.shown.clear();
        run();
        EXPECT_EQ(env.boxes.prompts(), c.messages);
        for (int r = 6; r <= 23; ++r) {
            for (int col = 2; col <= 4; ++col) {
                // Row 6 is group 1, so rows up to 5 + groups must hold numbers even when code 1
                // left the arrays at zero. Every later row of the three fitted columns must be
                // empty text; with 0 groups no row is numeric.
                if (r - 5 <= c.groups) {
                    EXPECT_TRUE(ws->SS.IsNumber(r, col)) << r << "," << col;
                } else {
                    EXPECT_EQ(ws->SS.Text(r, col), QString()) << r << "," << col;
                }
            }
        }
        // The unabridged table runs to 100+ whatever the series.
        EXPECT_EQ(ws->SS.Text(105, 6), QStringLiteral("        100+"));
    }
}

// Each case starts scrolled to row 90, so the top row after the run shows whether the run brought
// the input into view before its message.
TEST_F(UnabrRun, EachCodeScrollsToTheInputThenShowsItsMessage) {
    struct Case {
        const char* what;
        int groups;
        int blankRow;  // 0 none
        int answer;
        int firstRow;  // of the range brought into view
        QString message;
    };
    const Case cases[] = {
        {"too few groups", 13, 0, 0, 17, kTooFew},
        {"an empty cell inside the series", 18, 12, 0, 3, kUnabrOutside},
        {"no convergence", 18, 0, 3, 3, kNoConvergence},
        {"another code", 18, 0, 4, -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = kalv::test::TemplateWorksheet(16);
        typeObserved(c.groups);
        // Clears one cell of the series, which then holds a 0 before its last value and gets code
        // 2.
        if (c.blankRow) ws->SS.SetText(c.blankRow, 1, QString());
        // answer reaches IERROR only when the series passes, so the first two cases get codes 1
        // and 2 from the checks.
        answer = c.answer;
        ws->SS.SetTopRow(90);
        env.boxes.shown.clear();
        run();
        // Code 4 has no message in this run: no box is shown, and the view stays at row 90.
        if (c.firstRow < 0) {
            EXPECT_TRUE(env.boxes.shown.empty());
            EXPECT_EQ(ws->SS.TopRow(), 90);
            continue;
        }
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        EXPECT_EQ(ws->SS.TopRow(), c.firstRow);
        // The library object is released even after a code.
        EXPECT_EQ(lib.log.liveObjects, 0);
    }
}

}  // namespace
}  // namespace kalv::app
