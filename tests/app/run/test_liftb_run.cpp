// The LIFTB run on a worksheet laid out by the LIFTB template and filled in as a user would,
// with the recording stand-in for the library: what reaches the library (the series, its open
// age group, l(x) turned into q(x,n)), the program's own l(x) check, the table written back, and
// the scroll and message for each error code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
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

// q(x,n) of the age groups 0-1, 1-5, 5-10, ..., 95-100 (rows 9 to 29).
constexpr std::array<double, 21> kMaleQ = {0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462,
                                           0.00559, 0.00712, 0.00955, 0.01342, 0.01953, 0.02920,
                                           0.04438, 0.06807, 0.10457, 0.15976, 0.24069, 0.35375,
                                           0.50005, 0.66776, 0.82665};

// l(x) of the same table at ages 0, 1, 5, ..., 100 (rows 9 to 30), whole numbers.
std::array<double, 22> maleL() {
    // Chains survivors: v is multiplied by 1 - q for each group, and each rounded v is stored
    // while the unrounded v carries on. For example, l[1] = round(100000 * 0.955) = 95500. There
    // are 22 ages but only 21 groups, so the last step is skipped.
    std::array<double, 22> l{};
    double v = 100000;
    for (int i = 0; i < 22; ++i) {
        l[i] = std::round(v);
        if (i < 21) v *= 1 - kMaleQ[i];
    }
    return l;
}

// Element of QXMX for row 9 + i: ages 0, 1, 5, 10, ...
int element(int i) { return i == 0 ? 1 : i == 1 ? 2 : 5 * i - 4; }

// Fixture using the LIFTB template. The fake library fills ARRAY as a column-major 101 by 9 table,
// with column 3 as l(x) falling by 900 a row. It returns answer as IERROR, so a test picks the
// error code by setting answer before run().
struct LiftbRun : ::testing::Test {
    LiftbRun() {
        ws = kalv::test::TemplateWorksheet(10);
        ws->SS.SetText(liftb::kTitle, QStringLiteral("Test population"));
        // The fake answers with a table whose values tell their place, l(x) falling from 100000.
        lib.script("LIFTB", [this](kalv::test::CallArgs& a) {
            std::span<double> t = a.reals("ARRAY");
            for (int r = 1; r <= 101; ++r) {
                // Element (r, j) is at (r - 1) + (j - 1) * 101.
                for (int j = 1; j <= 9; ++j) t[(r - 1) + (j - 1) * 101] = 1000.0 * j + r;
                t[(r - 1) + 2 * 101] = 100000.0 - 900.0 * (r - 1);
            }
            a.integer("IERROR") = answer;
        });
    }
    // Types each value as text down the first column of the input block, from its first row. A
    // count of 0 types nothing.
    void typeSeries(const double* values, int count) {
        const CellRange& block = life_table_input::kValues;
        for (int i = 0; i < count; ++i)
            ws->SS.SetText(block.Row1 + i, block.Col1, QString::number(values[i]));
    }
    void run() { RunWorksheetCommand(*ws); }
    // Only the last call is returned, so tests clear the log before a run and check its size to
    // prove one call was made.
    const kalv::test::RecordedCall& call() const { return lib.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    int answer = 0;
};

// 18 groups cover 0-1 to 80-85, so NFIN is 85, the age after the last typed group. QXMX element
// age + 1 holds that group's q: element 81 is kMaleQ[17], and element 86 (the open group) is 0.
TEST_F(LiftbRun, PassesTheSeriesWithItsOpenAgeGroup) {
    struct Case {
        const char* what;
        const char* sex;               // nullptr: nothing chosen
        const char* dataType;          // nullptr: nothing chosen
        const char* oag;               // nullptr: nothing chosen
        int groups;                    // q(x,n) of the first groups typed into rows 9 onwards
        std::map<int, QString> cells;  // then these texts
        int nfin, numout, ntype, nsex;
        std::map<int, double> qxmx;  // elements checked
    };
    // For example, with 14 groups the last is 60-65, so NFIN is 65 while 100+ sets NUMOUT to 100.
    // A missing sex gives NSEX -1 and a missing data type gives NTYPE -1. The case with an emptied
    // row 15 (age 25) leaves element 26 at 0 and NFIN at 85.
    const Case cases[] = {
        {"q(x,n) for ages 0 to 80",
         "Males",
         "q(x,n)",
         "Same as input data",
         18,
         {},
         85,
         85,
         1,
         1,
         {{1, 0.045}, {2, 0.011}, {6, 0.0034}, {81, 0.35375}, {86, 0}}},
        {"q(x,n) to the group 95-100",
         "Males",
         "q(x,n)",
         "Same as input data",
         21,
         {},
         100,
         100,
         1,
         1,
         {{96, 0.82665}}},
        {"a zero inside the series does not shorten it",
         "Females",
         "q(x,n)",
         nullptr,
         18,
         {{15, QString()}},
         85,
         85,
         1,
         2,
         {{26, 0}, {36, 0.00955}}},
        {"m(x,n), output open at 60", "Males", "m(x,n)", "60+", 18, {}, 85, 60, 2, 1, {}},
        {"no sex chosen", nullptr, "q(x,n)", "100+", 14, {}, 65, 100, 1, -1, {}},
        {"no data type: rows 11 to 29 are read, not row 30",
         "Males",
         nullptr,
         nullptr,
         21,
         {{30, QStringLiteral("0.5")}},
         100,
         100,
         -1,
         1,
         {{101, 0}}},
        {"every input empty", "Males", "q(x,n)", "Same as input data", 0, {}, 0, 0, 1, 1, {}},
        {"only age 1 given",
         "Males",
         "q(x,n)",
         nullptr,
         0,
         {{10, QStringLiteral(".01")}},
         3,
         3,
         1,
         1,
         {}},
        {"only age 0 given", "Males", "q(x,n)", nullptr, 1, {}, 5, 5, 1, 1, {}},
        {"texts read by their leading number",
         "Males",
         "q(x,n)",
         nullptr,
         18,
         {{9, QStringLiteral("abc")}, {10, QStringLiteral(" .0 11xyz")}},
         85,
         85,
         1,
         1,
         {{1, 0}, {2, 0.011}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh worksheet for each case, so no choice or typed text carries over from the case
        // before.
        ws = kalv::test::TemplateWorksheet(10);
        ws->SS.SetText(liftb::kTitle, QStringLiteral("Test population"));
        if (c.sex) Choose(*ws, liftb::kSex, QString::fromLatin1(c.sex));
        if (c.dataType) Choose(*ws, liftb::kDataType, QString::fromLatin1(c.dataType));
        if (c.oag) Choose(*ws, liftb::kOpenAgeGroup, QString::fromLatin1(c.oag));
        typeSeries(kMaleQ.data(), c.groups);
        for (const auto& [row, text] : c.cells)
            ws->SS.SetText(row, life_table_input::kValues.Col1, text);
        lib.log.calls.clear();
        run();
        ASSERT_EQ(lib.log.calls.size(), 1u);
        EXPECT_EQ(call().arg("NFIN").integer, c.nfin);
        EXPECT_EQ(call().arg("NUMOUT").integer, c.numout);
        EXPECT_EQ(call().arg("NTYPE").integer, c.ntype);
        EXPECT_EQ(call().arg("NSEX").integer, c.nsex);
        for (const auto& [i, v] : c.qxmx) EXPECT_EQ(call().element("QXMX", i), v) << i;
    }
}

// The events show the library object created, called once for LIFTB, then released. The title is
// padded with 80 blanks, ARRAY is passed as all zeros, and the fake's report reaches the document
// output.
TEST_F(LiftbRun, CallsTheLibraryOnceWithTheFixedArguments) {
    Choose(*ws, liftb::kSex, QStringLiteral("Males"));
    Choose(*ws, liftb::kDataType, QStringLiteral("q(x,n)"));
    typeSeries(kMaleQ.data(), 18);
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "LIFTB", "release"}));
    const kalv::test::RecordedCall& c = call();
    EXPECT_EQ(c.arg("LABEL").text, u"Test population" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("NPG").integer, 0);
    EXPECT_EQ(c.arg("NPLT").integer, 0);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    EXPECT_EQ(c.arg("IERROR").integer, 0);
    ASSERT_EQ(c.arg("QXMX").bounds.size(), 1u);
    EXPECT_EQ(c.arg("QXMX").bounds[0].cElements, 101u);
    EXPECT_EQ(c.arg("QXMX").bounds[0].lLbound, 1);
    ASSERT_EQ(c.arg("ARRAY").bounds.size(), 2u);
    EXPECT_EQ(c.arg("ARRAY").bounds[0].cElements, 101u);
    EXPECT_EQ(c.arg("ARRAY").bounds[1].cElements, 9u);
    for (double v : c.arg("ARRAY").reals) ASSERT_EQ(v, 0);
    // Only the elements of the ages are filled.
    for (int i = 1; i <= 101; ++i) {
        // Age elements are 1, 2, and 1 plus each multiple of 5 (6, 11, ...); every other element
        // stays 0.
        if (i != 1 && i != 2 && (i - 1) % 5 != 0) {
            EXPECT_EQ(c.element("QXMX", i), 0) << i;
        }
    }
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake LIFTB\n"));
    EXPECT_TRUE(env.boxes.shown.empty());
}

// With 21 values (ages 0 to 95) NFIN is 95, and with 22 it is 100. Each group gets q = 1 - l(next
// age) / l(age). For example, QXMX element 1 = 1 - 95500 / 100000.
TEST_F(LiftbRun, TurnsLxIntoProbabilitiesOfDying) {
    const std::array<double, 22> l = maleL();
    for (bool withAge100 : {false, true}) {
        SCOPED_TRACE(withAge100);
        ws = kalv::test::TemplateWorksheet(10);
        Choose(*ws, liftb::kSex, QStringLiteral("Females"));
        Choose(*ws, liftb::kDataType, QStringLiteral("l(x)"));
        typeSeries(l.data(), withAge100 ? 22 : 21);
        lib.log.calls.clear();
        run();
        ASSERT_EQ(lib.log.calls.size(), 1u);
        const int nfin = withAge100 ? 100 : 95;
        EXPECT_EQ(call().arg("NFIN").integer, nfin);
        EXPECT_EQ(call().arg("NUMOUT").integer, nfin);
        EXPECT_EQ(call().arg("NTYPE").integer, 1);
        EXPECT_EQ(call().element("QXMX", 1), 1 - l[1] / l[0]);
        EXPECT_EQ(call().element("QXMX", 2), 1 - l[2] / l[1]);
        for (int i = 2; i <= (withAge100 ? 20 : 19); ++i)
            EXPECT_EQ(call().element("QXMX", element(i)), 1 - l[i + 1] / l[i]) << i;
        // The open age keeps its l(x).
        EXPECT_EQ(call().element("QXMX", nfin + 1), l[(nfin / 5) + 1]);
    }
}

// Each case breaks l(x) below the open age. The run must not reach the library and must leave
// every text unchanged. It shows one message with the exact-age block in view and writes no
// report.
TEST_F(LiftbRun, LxNotPositiveBelowTheOpenAgeStopsBeforeTheLibrary) {
    struct Case {
        const char* what;
        int row;
        QString text;
    };
    const Case cases[] = {
        {"l(0) empty", 9, QString()},
        {"l(1) zero", 10, QStringLiteral("0")},
        {"l(45) negative", 19, QStringLiteral("-5")},
        {"l(90) not a number", 28, QStringLiteral("many")},
    };
    const std::array<double, 22> l = maleL();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = kalv::test::TemplateWorksheet(10);
        Choose(*ws, liftb::kSex, QStringLiteral("Males"));
        Choose(*ws, liftb::kDataType, QStringLiteral("l(x)"));
        typeSeries(l.data(), 21);
        ws->SS.SetText(c.row, life_table_input::kValues.Col1, c.text);
        // Scrolling away first means the recorded top row proves that the run scrolled to the
        // block.
        ws->SS.SetTopRow(39);
        env.writeReport("an earlier run's report\n");
        ws->DocStyleOutput.Text.Set(QStringLiteral("an earlier run's report\n"));
        const auto before = kalv::test::AllTexts(*ws);
        ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        EXPECT_EQ(boxes.prompts,
                  std::vector<QString>{QStringLiteral(
                      "Error: Check that input l(x) values are withing the range of 0 and 100000, "
                      "all values are decreasing and that no values are missing.")});
        EXPECT_EQ(boxes.tops, std::vector<int>{life_table_input::kBlockWithExactAges.Row1});
        // This run wrote no report: the document output shows none, and the file an earlier
        // run left stays as it was.
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QString());
        EXPECT_EQ(env.report(), "an earlier run's report\n");
    }
}

// The program's own check only rejects values that are empty or not positive, so a rise from l(30)
// to l(35) passes it. It then gives a negative q at element 31 (age 30). The fake answers code 4,
// and for l(x) input that code shows this wording.
TEST_F(LiftbRun, LxThatIncreasesPassesTheCheckAndGetsTheLxMessageForCode4) {
    std::array<double, 22> l = maleL();
    l[8] = l[7] + 100;  // l(35) above l(30)
    Choose(*ws, liftb::kSex, QStringLiteral("Males"));
    Choose(*ws, liftb::kDataType, QStringLiteral("l(x)"));
    typeSeries(l.data(), 21);
    answer = 4;
    run();
    EXPECT_LT(call().element("QXMX", 31), 0);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Check that input values are withing the range of 0 and 100000, all "
                  "values are decreasing and that no values are missing.")});
}

TEST_F(LiftbRun, EachErrorCodeScrollsToItsInputThenShowsItsMessage) {
    // The message lines are joined with carriage returns.
    const QString outside = QStringLiteral("Error: Input value(s) outside the range of 0 and 1") +
                            u'\r' + QStringLiteral("or") + u'\r' +
                            QStringLiteral("values are missing.");
    struct Case {
        int code;
        int row;  // the first row of the range, in view when the message shows
        QString message;
    };
    const Case cases[] = {
        {1, liftb::kAgesFrom40.Row1,
         QStringLiteral("Error: Input data must be consistent with an open age group within the "
                        "range of 65+ and 100+.  Remember that the open age group for m(x,n) and "
                        "q(x,n) are not entered.")},
        {2, liftb::kDataType.Row, QStringLiteral("Error: Missing or invalid data type entered")},
        {3, liftb::kSex.Row,
         QStringLiteral("Error: Missing or invalid gender selection was entered")},
        {4, life_table_input::kBlock.Row1, outside},
        {5, liftb::kAgesFrom25.Row1,
         QStringLiteral("Error: Interpolation limit exceeded while attempting to fit a regression "
                        "curve through data points at the older ages.  Please check input data.")},
        {6, liftb::kAgesFrom25.Row1,
         QStringLiteral("Error: Mortality rates at older ages do not increase monotonically.  "
                        "Please check input data.")},
        {7, -1, QString()},
    };
    // All codes share one worksheet and input; only the fake's answer changes.
    Choose(*ws, liftb::kSex, QStringLiteral("Males"));
    Choose(*ws, liftb::kDataType, QStringLiteral("q(x,n)"));
    typeSeries(kMaleQ.data(), 18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        answer = c.code;
        // Each case starts scrolled to row 39, so the top row after the message shows where the
        // run scrolled.
        ws->SS.SetTopRow(39);
        ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        // The object is released after the message.
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "LIFTB", "release"}));
        // Code 7 gets no message.
        if (c.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        const int top = boxes.tops[0];
        // The range's first row must be among the 11 rows from the top row shown.
        EXPECT_TRUE(top <= c.row && c.row <= top + 10) << "top row " << top;
        // The table is written for every code.
        EXPECT_EQ(ws->SS.Value(27, 3), 85);
    }
}

// Three runs on one worksheet. The first writes 85+ with a summary. The second, open at 60, writes
// 14 rows (up to row 22), empties the rows below, and shows N.A. for q(30,40) and q(60,20). The
// third repeats the first, then code 6 keeps the table but empties the summary.
TEST_F(LiftbRun, WritesTheTableAndTheSummaryOnlyWithoutError) {
    Choose(*ws, liftb::kSex, QStringLiteral("Males"));
    Choose(*ws, liftb::kDataType, QStringLiteral("q(x,n)"));
    Choose(*ws, liftb::kOpenAgeGroup, QStringLiteral("Same as input data"));
    typeSeries(kMaleQ.data(), 18);
    run();
    // Ages 0 to 85 in rows 9 to 27, the open age group 85+ last.
    EXPECT_EQ(ws->SS.Value(27, 3), 85);
    EXPECT_EQ(ws->SS.Value(27, 4), 1000 + 86);
    EXPECT_EQ(ws->SS.Text(27, 5), QStringLiteral("         ..."));
    EXPECT_EQ(ws->SS.Text(31, 4),
              QStringLiteral("Last entry of S(x,n) is S( 80+,5) = T( 85) / T( 80)"));
    EXPECT_TRUE(ws->SS.IsNumber(13, 15));
    EXPECT_TRUE(ws->SS.IsNumber(14, 15));
    // Kept to show that the third run reproduces the first run's summary.
    const auto summary = kalv::test::ColumnTexts(*ws, 15, 9, 14);

    // Output open at 60: 14 rows; the table of the earlier run leaves no trace.
    Choose(*ws, liftb::kOpenAgeGroup, QStringLiteral("60+"));
    run();
    EXPECT_EQ(ws->SS.Value(22, 3), 60);
    EXPECT_EQ(ws->SS.Text(23, 3), QString());
    EXPECT_EQ(ws->SS.Text(27, 4), QString());
    EXPECT_EQ(ws->SS.Text(13, 15), QStringLiteral("     N.A."));
    EXPECT_EQ(ws->SS.Text(14, 15), QStringLiteral("     N.A."));

    // With an error code no summary of the run before stays beside the new table.
    Choose(*ws, liftb::kOpenAgeGroup, QStringLiteral("Same as input data"));
    run();
    EXPECT_EQ(kalv::test::ColumnTexts(*ws, 15, 9, 14), summary);
    answer = 6;
    run();
    EXPECT_EQ(ws->SS.Value(27, 3), 85);
    for (int c : {14, 15})
        EXPECT_EQ(kalv::test::ColumnTexts(*ws, c, 8, 14), std::vector<QString>(7))
            << "column " << c;
}

// Empty input sends NFIN 0. With code 1 the table still shows the rows of ages 0 and 1, and one
// message appears.
TEST_F(LiftbRun, EmptyInputGetsCode1AndTheRowsOfAgesZeroAndOne) {
    Choose(*ws, liftb::kSex, QStringLiteral("Males"));
    Choose(*ws, liftb::kDataType, QStringLiteral("q(x,n)"));
    Choose(*ws, liftb::kOpenAgeGroup, QStringLiteral("Same as input data"));
    answer = 1;
    run();
    EXPECT_EQ(call().arg("NFIN").integer, 0);
    EXPECT_EQ(ws->SS.Value(9, 3), 0);
    EXPECT_EQ(ws->SS.Value(10, 3), 1);
    EXPECT_EQ(ws->SS.Text(11, 3), QString());
    EXPECT_EQ(env.boxes.prompts().size(), 1u);
}

}  // namespace
}  // namespace kalv::app
