// The STABLE run on a worksheet laid out by the STABLE template and filled in as a user would,
// with the recording stand-in for the library: the rate and the life-table input that reach the
// library, the l(x) check, the vital rates, life table and stable distribution written back, and
// the scroll and message of each code.
#include <gtest/gtest.h>

#include <array>

#include "applications/stable_layout.h"
#include "fake_kalvlib4.h"
#include "population_run_support.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;

// q(x,n) of the age groups 0-1, 1-5, 5-10, ..., 80-85 (rows 9 to 26).
constexpr std::array<double, 18> kStableFemaleQ = {
    0.035,   0.009,   0.00219, 0.00231, 0.0025,  0.00282, 0.00334, 0.00419, 0.00557,
    0.00782, 0.01149, 0.01744, 0.02708, 0.04262, 0.06745, 0.1066,  0.16701, 0.25697};

// Each test starts from template 15 filled in with Females, q(x,n), "Same as input data", a rate
// of 0.02 and the 18 female q values. The constructor body runs after the members are built, so
// env and lib already exist when the worksheet is made. Tests that need other choices replace ws
// through worksheet().
struct StableRun : ::testing::Test {
    StableRun() { ws = worksheet(QStringLiteral("q(x,n)"), QStringLiteral("Same as input data")); }

    // An empty dataType or oag leaves that choice unmade. The "no data type" case depends on this
    // to reach NTYPE -1. The q values are typed as text into column 1, rows 9 to 26, so they pass
    // through the same parsing as user input.
    std::unique_ptr<Worksheet> worksheet(const QString& dataType, const QString& oag) {
        auto w = kalv::test::TemplateWorksheet(15);
        w->SS.SetText(stable::kTitle, QStringLiteral("Stable test"));
        Choose(*w, stable::kSex, QStringLiteral("Females"));
        if (!dataType.isEmpty()) Choose(*w, stable::kDataType, dataType);
        if (!oag.isEmpty()) Choose(*w, stable::kOpenAgeGroup, oag);
        // The rate goes in as text, so a test can overwrite it with an empty cell or with words.
        w->SS.SetText(stable::kGrowthRate, QStringLiteral("0.02"));
        for (std::size_t i = 0; i < kStableFemaleQ.size(); ++i)
            w->SS.SetText(9 + int(i), 1, QString::number(kStableFemaleQ[i]));
        return w;
    }
    // The fake answers with a life table whose values tell their place, the proportions
    // C(k) = k / 1000 and CUM(k) = k / 100, and a birth rate of 0.03.
    void answer(int code) {
        // Scripts the STABLE call so that every output tells its place. In ARRAY, with a leading
        // dimension of 101, row r of column j holds 1000 j + r. For example, 1101 is column 1, row
        // 101, and the write test expects it at cell (30, 4).
        lib.script("STABLE", [code](kalv::test::CallArgs& a) {
            for (int r = 1; r <= 101; ++r)
                for (int j = 1; j <= 9; ++j)
                    kalv::test::element(a.reals("ARRAY"), 101, r, j) = 1000.0 * j + r;
            // Fills 22 entries of each output, matching the 22-element bounds that the run passes.
            // For k = 1, C is 0.001, which the 0.00000 column format shows as "0.00100".
            for (int k = 1; k <= 22; ++k) {
                a.reals("C")[k - 1] = k / 1000.0;
                a.reals("CUM")[k - 1] = k / 100.0;
            }
            // With the fixture's rate of 0.02, this birth rate gives a written death rate of 0.03
            // - 0.02 = 0.01.
            a.real("BR") = 0.03;
            // The run scrolls and shows a message according to this code. Code 0 means success.
            a.integer("IERROR") = code;
        });
    }
    void run() { RunWorksheetCommand(*ws); }
    // Only meaningful after a run that reached the library, since it reads the last recorded call.
    const kalv::test::RecordedCall& call() const { return lib.log.lastCall(); }

    // env.boxes collects the messages each run shows, so tests can assert what was, or was not,
    // prompted.
    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
};

// Each case builds a fresh worksheet so that earlier choices do not carry over. A "60+" output
// gives NUMOUT 60 while NFIN stays 85, because the input ends at 80-85. An empty or text rate
// reaches the library as 0. ".5" reads as 0.5. m(x,n) gives NTYPE 2, and no data type gives -1.
TEST_F(StableRun, PassesTheRateAndTheLifeTableInput) {
    struct Case {
        const char* what;
        const char* rate;
        const char* dataType;  // "" for none
        const char* oag;       // "" for none
        double r;
        int nfin, numout, ntype, nsex;
    };
    const Case cases[] = {
        {"q(x,n) to 80-85, same as input", "0.02", "q(x,n)", "Same as input data", 0.02, 85, 85, 1,
         2},
        {"output open at 100", "-0.015", "q(x,n)", "100+", -0.015, 85, 100, 1, 2},
        {"m(x,n), no output open age group", ".5", "m(x,n)", "", 0.5, 85, 85, 2, 2},
        {"empty rate", "", "q(x,n)", "60+", 0, 85, 60, 1, 2},
        {"text for the rate", "fast", "q(x,n)", "60+", 0, 85, 60, 1, 2},
        {"no data type", "0.02", "", "", 0.02, 85, 85, -1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ws = worksheet(QString::fromLatin1(k.dataType), QString::fromLatin1(k.oag));
        ws->SS.SetText(stable::kGrowthRate, QString::fromLatin1(k.rate));
        // Clearing the log makes the size check count only this case's call.
        lib.log.calls.clear();
        run();
        ASSERT_EQ(lib.log.calls.size(), 1u);
        const kalv::test::RecordedCall& c = call();
        EXPECT_EQ(c.arg("R").real, k.r);
        EXPECT_EQ(c.arg("NFIN").integer, k.nfin);
        EXPECT_EQ(c.arg("NUMOUT").integer, k.numout);
        EXPECT_EQ(c.arg("NTYPE").integer, k.ntype);
        EXPECT_EQ(c.arg("NSEX").integer, k.nsex);
        EXPECT_EQ(c.arg("NPLT").integer, 0);
        EXPECT_EQ(c.arg("IOPENF").integer, 1);
        EXPECT_EQ(c.arg("BR").real, 0);
        // The title reaches the library padded with 80 spaces.
        EXPECT_EQ(c.arg("LABEL").text, u"Stable test" + std::u16string(80, u' '));
        // The input is indexed by age plus one: the 0-1 value sits at 1 and the 80-85 value,
        // 0.25697, sits at 81.
        EXPECT_EQ(c.element("QXMX", 1), 0.035);
        EXPECT_EQ(c.element("QXMX", 81), 0.25697);
        EXPECT_EQ(c.arg("C").bounds[0].cElements, 22u);
        EXPECT_EQ(c.arg("CUM").bounds[0].cElements, 22u);
    }
}

// A blank l(x) at row 9 or 10, or the text "none" at row 20, stops the run before anything is
// created. The worksheet is left unchanged, the l(x) message is shown, and the view is scrolled so
// that row 8 is at the top.
TEST_F(StableRun, LxNotPositiveBelowTheOpenAgeStopsBeforeTheLibrary) {
    for (int row : {9, 10, 20}) {
        SCOPED_TRACE(row);
        ws = worksheet(QStringLiteral("l(x)"), QString());
        double l = 100000;
        // l(x) falls by 7% per row from 100000, so only the spoiled row breaks the check.
        for (int r = 9; r <= 26; ++r, l *= 0.93) ws->SS.SetText(r, 1, QString::number(l, 'f', 0));
        ws->SS.SetText(row, 1, row == 20 ? QStringLiteral("none") : QString());
        // Starting at row 40 makes the scroll to row 8 observable.
        ws->SS.SetTopRow(40);
        const auto before = kalv::test::AllTexts(*ws);
        // Records each prompt together with the top row that was showing when it appeared.
        kalv::test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        // An empty event log means not even "create" happened.
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        EXPECT_EQ(boxes.prompts,
                  std::vector<QString>{QStringLiteral(
                      "Error: Check that input l(x) values are withing the range of 0 and 100000, "
                      "all values are decreasing and that no values are missing.")});
        EXPECT_EQ(boxes.tops, std::vector<int>{8});
    }
}

// A "100+" open age gives 22 age groups, on rows 9 to 30. Each block of output is then checked
// against the numbers the fake answers with.
TEST_F(StableRun, WritesTheVitalRatesTheLifeTableAndTheStableDistribution) {
    Choose(*ws, stable::kOpenAgeGroup, QStringLiteral("100+"));
    answer(0);
    run();
    EXPECT_TRUE(env.boxes.shown.empty());
    // Vital rates: the death rate is the birth rate less the rate of natural increase.
    EXPECT_EQ(ws->SS.Text(3, 4), QStringLiteral("       Intrinsic Vital Rates"));
    EXPECT_EQ(ws->SS.Text(4, 4), QStringLiteral(" Birth rate="));
    EXPECT_EQ(ws->SS.Text(5, 4), QStringLiteral("Death rate="));
    EXPECT_EQ(ws->SS.Value(stable::kBirthRate), 0.03);
    // The death rate is the birth rate less the rate, 0.03 - 0.02.
    EXPECT_EQ(ws->SS.Value(stable::kDeathRate), 0.03 - 0.02);
    // Borders frame the vital-rate block: left edge on column 4, right edge on column 5, and none
    // between them.
    EXPECT_EQ(ws->SS.Edges(3, 4).Left, 1);
    EXPECT_EQ(ws->SS.Edges(3, 5).Right, 1);
    EXPECT_EQ(ws->SS.Edges(3, 4).Right, 0);
    // The life table to 100+ (G = 22 rows), with its marks and notes.
    EXPECT_EQ(ws->SS.Value(30, 3), 100);
    EXPECT_EQ(ws->SS.Value(30, 4), 1000 + 101);
    EXPECT_EQ(ws->SS.Text(30, 5), QStringLiteral("         ..."));
    EXPECT_EQ(ws->SS.Text(34, 4),
              QStringLiteral("Last entry of S(x,n) is S( 95+,5) = T( 100) / T( 95)"));
    // The distribution: labels, proportions C(1..22) down to row 30, ages and CUM(1..21) to 29.
    const std::pair<int, const char*> labels[] = {{9, "      0 - 1"},   {10, "      1 - 5"},
                                                  {11, "     5 - 10"},  {12, "    10 - 15"},
                                                  {29, "    95 - 100"}, {30, "       100+"}};
    for (const auto& [row, text] : labels)
        EXPECT_EQ(ws->SS.Text(row, 14), QString::fromLatin1(text));
    EXPECT_EQ(ws->SS.Text(7, 14), QStringLiteral(" Age Group"));
    EXPECT_EQ(ws->SS.Text(8, 15), QStringLiteral("Indicated Age Group"));
    EXPECT_EQ(ws->SS.Text(7, 17), QStringLiteral("Population Under"));
    // C(k) goes to row k + 8, so the 22 proportions fill rows 9 to 30.
    for (int k = 1; k <= 22; ++k) EXPECT_EQ(ws->SS.Value(k + 8, 15), k / 1000.0) << k;
    // Column 16 holds each group's upper age and column 17 holds CUM. The open group on row 30 has
    // neither, so CUM stops at CUM(21) = 0.21 on row 29.
    EXPECT_EQ(ws->SS.Value(9, 16), 1);
    EXPECT_EQ(ws->SS.Value(10, 16), 5);
    EXPECT_EQ(ws->SS.Value(29, 16), 100);
    EXPECT_EQ(ws->SS.Value(29, 17), 0.21);
    EXPECT_EQ(ws->SS.Text(30, 16), QString());
    EXPECT_EQ(ws->SS.Text(30, 17), QString());
    EXPECT_EQ(ws->SS.Edges(6, 14).Top, 1);
    EXPECT_EQ(ws->SS.Edges(8, 17).Bottom, 1);
    // Formats.
    EXPECT_EQ(ws->SS.ColFormat(15), QStringLiteral("0.00000"));
    EXPECT_EQ(ws->SS.ColFormat(17), QStringLiteral("0.00000"));
    EXPECT_EQ(ws->SS.ColFormat(11), QStringLiteral("0.000"));
    EXPECT_EQ(ws->SS.DisplayText(9, 15), QStringLiteral("0.00100"));
    // The cursor ends at row 0, column 1.
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);

    // A shorter table next: nothing of the longer one is left.
    Choose(*ws, stable::kOpenAgeGroup, QStringLiteral("60+"));
    run();
    EXPECT_EQ(ws->SS.Value(22, 3), 60);
    EXPECT_EQ(ws->SS.Text(22, 14), QStringLiteral("       60+"));
    EXPECT_EQ(ws->SS.Value(22, 15), 0.014);
    EXPECT_EQ(ws->SS.Text(22, 17), QString());
    for (int r = 23; r <= 30; ++r) {
        if (r >= 24 && r <= 26) continue;  // the notes on S(x,n)
        for (int c : {3, 4, 14, 15, 16, 17})
            EXPECT_EQ(ws->SS.Text(r, c), QString()) << r << "," << c;
    }
    EXPECT_EQ(ws->SS.Text(34, 4), QString());
}

// The fake sets only IERROR, so the run still writes a birth rate of 0 and a death rate of -0.02,
// and still labels ages up to 80. Code 8 shows no message. Every other code scrolls so that its
// input row lies within the 11 rows from the top, then shows its message.
TEST_F(StableRun, EachErrorCodeScrollsToItsInputThenShowsItsMessage) {
    // The three parts of this message are joined by carriage returns.
    const QString outside = QStringLiteral("Error: Input value(s) outside the range of 0 and 1") +
                            u'\r' + QStringLiteral("or") + u'\r' +
                            QStringLiteral("values are missing.");
    struct Case {
        int code;
        int row;
        QString message;
    };
    const Case cases[] = {
        {1, 19,
         QStringLiteral("Error: Input data must be consistent with an open age group within the "
                        "range of 65+ and 100+.  Remember that the open age group for m(x,n) and "
                        "q(x,n) are not entered.")},
        {2, 4, QStringLiteral("Error: Missing or invalid data type entered")},
        {3, 3, QStringLiteral("Error: Missing or invalid gender selection was entered")},
        {4, 8, outside},
        {5, 5,
         QStringLiteral("Error:  Rate of natural increase is either missing or greater than one, "
                        "indicating a growth rate over 100%.  Enter value as a proportion less "
                        "than one.")},
        {6, 16,
         QStringLiteral("Error: Interpolation limit exceeded while attempting to fit a regression "
                        "curve through data points at the older ages.  Please check input data.")},
        {7, 16,
         QStringLiteral("Error: Mortality rates at older ages do not increase monotonically.  "
                        "Please check input data.")},
        {8, -1, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // The lambda captures the case by reference, which is valid because the call happens
        // inside this iteration.
        lib.script("STABLE", [&k](kalv::test::CallArgs& a) { a.integer("IERROR") = k.code; });
        ws->SS.SetTopRow(40);
        kalv::test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "STABLE", "release"}));
        // Written whatever the code: zeros, and the rate with its sign reversed as death rate.
        EXPECT_EQ(ws->SS.Value(stable::kBirthRate), 0);
        EXPECT_EQ(ws->SS.Value(stable::kDeathRate), -0.02);
        EXPECT_EQ(ws->SS.Value(26, 3), 80);
        if (k.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{k.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // The input row must be visible, which means between the top row and ten rows below it.
        EXPECT_TRUE(boxes.tops[0] <= k.row && k.row <= boxes.tops[0] + 10) << boxes.tops[0];
    }
}

// A failed run with code 5 still writes its distribution over a summary table left in columns 14
// and 15. The summary heading on row 8 is emptied, and the first label and C(1) replace the
// summary's first row.
TEST_F(StableRun, LeavesNoSummaryTableBesideItsOwnTable) {
    // A summary table where the life-table runs put theirs, as a failed run must not leave it.
    ws->SS.SetText(8, 14, QStringLiteral("        Summary table"));
    for (int r = 9; r <= 14; ++r) {
        ws->SS.SetText(r, 14, QStringLiteral("q(0,5)="));
        ws->SS.SetNumber(r, 15, 0.5);
    }
    answer(5);
    run();
    EXPECT_EQ(ws->SS.Text(8, 14), QString());
    EXPECT_EQ(ws->SS.Text(8, 15), QStringLiteral("Indicated Age Group"));
    EXPECT_EQ(ws->SS.Text(9, 14), QStringLiteral("      0 - 1"));
    EXPECT_EQ(ws->SS.Value(9, 15), 0.001);
}

// For l(x) input, code 4 gets a message giving the 0 to 100000 range instead of 0 to 1, even
// though the call passes NTYPE 1, as it does for q(x,n).
TEST_F(StableRun, Code4AfterLxInputGetsTheLxMessage) {
    ws = worksheet(QStringLiteral("l(x)"), QString());
    double l = 100000;
    for (int r = 9; r <= 26; ++r, l *= 0.93) ws->SS.SetText(r, 1, QString::number(l, 'f', 0));
    lib.script("STABLE", [](kalv::test::CallArgs& a) { a.integer("IERROR") = 4; });
    run();
    EXPECT_EQ(call().arg("NTYPE").integer, 1);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Check that input values are withing the range of 0 and 100000, all "
                  "values are decreasing and that no values are missing.")});
}

}  // namespace
}  // namespace kalv::app
