// The PRESTO run on a worksheet laid out by the PRESTO template and filled in as a user would,
// with the recording stand-in for the library: what reaches the library, the program's own checks
// of the interval and the populations, the results laid out whatever the code, the scroll and
// message of each code, and the regression chart handed on only after a run without error.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "applications/presto_layout.h"
#include "fake_kalvlib4.h"
#include "population_run_support.h"
#include "run/presto_regression_chart.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::element;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;

// Populations of five-year group k at the first enumeration. With prestoPop2, each of the 18
// groups stays positive (group 18: 16000 and 29000) and grows, so the program's population check
// passes and every log(pop2/pop1)/interval is positive.
double prestoPop1(int k) { return 160000.0 - 8000.0 * k; }
double prestoPop2(int k) { return 200000.0 - 9500.0 * k; }

// What the fake method returns for a call of NVAL groups: values that tell their place.
double slope(int n) { return 28.0 - 0.5 * n; }
// Rises with the range number, so each of the nine ranges gives its own slope/intercept ratio in
// the estimates checked later.
double intercept(int n) { return 25.0 + 0.25 * n; }
// Decreases with k: k = 2 gives 99840 and k = 18 gives 87040. Element 2 is the exact age 5 in the
// layout, so survivors(2) is the base the adjusted l(x) are measured against.
double survivors(int k) { return 100000.0 - 40.0 * k * k; }

// Sets every output as the library would: counts from NVAL, the eighteen-element vectors, BIGARR
// and BIGPRM, then the error code last. nnoag sets how many five-year columns BIGARR carries.
void answer(kalv::test::CallArgs& a, int code, int nnoag) {
    const int nval = a.integer("NVAL");
    // For NVAL 18 this gives 16 growth rates from the method, leaving groups 17 and 18 to rates
    // the worksheet computes from the populations.
    const int numprn = nval - 2;
    // Number of upper ages. NVAL 18 gives min(17, 15) - 12 = 3, hence nine ranges; NVAL 14 (65+)
    // gives 13 - 12 = 1, hence three ranges.
    const int nags = std::min(nval - 1, 15) - 12;
    a.integer("NUMPRN") = numprn;
    a.integer("NAGS") = nags;
    a.integer("NNOAG") = nnoag;
    for (int k = 1; k <= 18; ++k) {
        // Only the first NUMPRN rates are set: R(1) = 0.0201 and R(16) = 0.0216, and later
        // elements stay zero.
        if (k <= numprn) a.reals("R")[k - 1] = 0.02 + k / 10000.0;
        a.reals("C")[k - 1] = 0.03 - k / 1000.0;
        a.reals("EIRX")[k - 1] = 1 - k / 50.0;
        a.reals("SLX")[k - 1] = survivors(k);
        // Element 1 is zero on both axes. From element 2, X is 0.015 (k - 1), so the chart's first
        // point has X = 0.015 and element 17 gives 0.24.
        a.reals("XVAL")[k - 1] = k == 1 ? 0 : 0.015 * (k - 1);
        a.reals("YVAL")[k - 1] = k == 1 ? 0 : 25 + 0.123456 * k;
    }
    // BIGARR is addressed through element with 20 rows, matching the 20 by 32 bounds the call
    // records. Rows 1 to 3*NAGS are ranges, rows 10 upward are their ratios and row 20 is
    // observed.
    std::span<double> big = a.reals("BIGARR");
    for (int n = 1; n <= 3 * nags; ++n) {
        // Column 1 is the slope and column 2 the intercept of range n. Columns 3 to 9 get 100n + c
        // so each cell tells its place: range 5, column 9 gives 509.
        element(big, 20, n, 1) = slope(n);
        element(big, 20, n, 2) = intercept(n);
        for (int c = 3; c <= 9; ++c) element(big, 20, n, c) = 100.0 * n + c;
        // Columns 10 to 14 are broad groups and columns 15 to 14 + NNOAG are five-year groups.
        // Range n gets n + c/1000 and its ratio row 9 + n gets 1 + n/100 + c/10000, so range 9's
        // ratio in column 10 is 1.091.
        for (int c = 10; c <= 14 + nnoag; ++c) {
            element(big, 20, n, c) = n + c / 1000.0;
            element(big, 20, 9 + n, c) = 1 + n / 100.0 + c / 10000.0;
        }
    }
    // Observed row 20 holds c/1000: 0.010 in column 10 and 0.032 in column 32.
    for (int c = 10; c <= 14 + nnoag; ++c) element(big, 20, 20, c) = c / 1000.0;
    // Chosen to test rounding: 85000.5 must show as 85000 (half to even), and 60.685, held just
    // below the half, as 60.68.
    const double prm[7] = {90921.4, 85000.5, 56.004, 60.685, 1085708, 1417461, 0.02601};
    for (int j = 0; j < 7; ++j) a.reals("BIGPRM")[j] = prm[j];
    a.integer("IERROR") = code;
}

// Each test starts from a worksheet open at 85+ and collects every chart handed on through the
// hook. The destructor puts back the earlier hook, so no later test sees these charts.
struct PrestoRun : ::testing::Test {
    PrestoRun() {
        ws = worksheet(QStringLiteral("85+"));
        previousHook = SetPrestoRegressionChartHook(
            [this](const PrestoRegressionChart& c) { charts.push_back(c); });
    }
    ~PrestoRun() override { SetPrestoRegressionChartHook(previousHook); }

    // Females, Latin American pattern, l(5) = 85000, July 1960 and October 1970, open at `oag`
    // (none when empty), every population row typed.
    std::unique_ptr<Worksheet> worksheet(const QString& oag) {
        // Fields are typed through SetText and lists set through Choose, as a user would fill
        // them.
        auto w = kalv::test::TemplateWorksheet(13);
        w->SS.SetText(presto::kTitle, QStringLiteral("Presto test"));
        Choose(*w, presto::kSex, QStringLiteral("Females"));
        Choose(*w, presto::kFamily, QStringLiteral("Orvanta Latin American"));
        w->SS.SetText(presto::kMatchedValue, QStringLiteral("85000"));
        Choose(*w, presto::kIndicator, QStringLiteral("l(x)"));
        w->SS.SetText(presto::kAge, QStringLiteral("5"));
        w->SS.SetText(presto::kSurvivorsToAge1, QStringLiteral("90000"));
        w->SS.SetText(presto::kSurvivorsToAge5, QStringLiteral("85000"));
        Choose(*w, presto::kMonth1, QStringLiteral("July"));
        w->SS.SetText(presto::kYear1, QStringLiteral("1960"));
        Choose(*w, presto::kMonth2, QStringLiteral("October"));
        w->SS.SetText(presto::kYear2, QStringLiteral("1970"));
        // With an empty oag the open age group stays as the template leaves it, which reaches the
        // library as NVAL 0.
        if (!oag.isEmpty()) Choose(*w, presto::kOpenAgeGroup, oag);
        for (int k = 1; k <= 18; ++k) {
            // Group k sits on row Row1 + k - 1. The tests below address 0-5 as (9, 5) and the
            // second population of 65+ as (22, 6), so Col1 and Col2 hold the two enumerations.
            const int row = presto::kPopulations.Row1 + k - 1;
            w->SS.SetText(row, presto::kPopulations.Col1, QString::number(prestoPop1(k)));
            w->SS.SetText(row, presto::kPopulations.Col2, QString::number(prestoPop2(k)));
        }
        return w;
    }
    // A negative nnoag means one five-year column per NVAL group. The script runs at each PRESTO
    // call and reads NVAL from what the program passed.
    void answerWith(int code, int nnoag = -1) {
        lib.script("PRESTO", [code, nnoag](kalv::test::CallArgs& a) {
            answer(a, code, nnoag < 0 ? a.integer("NVAL") : nnoag);
        });
    }
    void run() { RunWorksheetCommand(*ws); }
    // Tests that run more than once clear the log first, so this is their own call.
    const kalv::test::RecordedCall& call() const { return lib.log.lastCall(); }
    // July 1960 to October 1970 is 10 years 3 months, i.e. 10.25, the divisor of every growth rate
    // taken from the populations.
    double interval() const { return 10 + 3 / 12.0; }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    std::vector<PrestoRegressionChart> charts;
    PrestoRegressionChartHook previousHook;
};

// With no script the library changes nothing, so IERROR stays 0 and the run completes; each
// argument is checked as it leaves the program.
TEST_F(PrestoRun, PassesTheThirtyArguments) {
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "PRESTO", "release"}));
    const kalv::test::RecordedCall& c = call();
    // The title is padded with 80 spaces.
    EXPECT_EQ(c.arg("LABEL").text, u"Presto test" + std::u16string(80, u' '));
    const std::pair<const char*, int> integers[] = {
        {"MONTH1", 7}, {"IYEAR1", 1960}, {"MONTH2", 10}, {"IYEAR2", 1970}, {"NVAL", 18},
        {"NSEX", 2},   {"NREG", 1},      {"NPARM", 3},   {"NAGE", 5},      {"NUMPRN", 0},
        {"NAGS", 0},   {"NNOAG", 0},     {"IOPENF", 1},  {"IERROR", 0},
    };
    // NSEX 2 is the Females choice, NAGE 5 the typed age and NVAL 18 the 85+ group. The output
    // counts go in as 0.
    for (const auto& [name, value] : integers) EXPECT_EQ(c.arg(name).integer, value) << name;
    EXPECT_EQ(c.arg("PSTAR1").real, 90000);
    EXPECT_EQ(c.arg("PSTAR5").real, 85000);
    EXPECT_EQ(c.arg("CMP").real, 85000);
    for (int k = 1; k <= 18; ++k) {
        EXPECT_EQ(c.element("POP1", k), prestoPop1(k)) << k;
        EXPECT_EQ(c.element("POP2", k), prestoPop2(k)) << k;
        EXPECT_EQ(c.element("AVE", k), 0) << k;
    }
    EXPECT_EQ(c.arg("LBLAVE").text, u"");
    ASSERT_EQ(c.arg("BIGARR").bounds.size(), 2u);
    EXPECT_EQ(c.arg("BIGARR").bounds[0].cElements, 20u);
    EXPECT_EQ(c.arg("BIGARR").bounds[1].cElements, 32u);
    EXPECT_EQ(c.arg("BIGPRM").bounds[0].cElements, 7u);
    // Every output array reaches the library zeroed, so no earlier value can be read back as a
    // result.
    for (const char* out : {"R", "C", "EIRX", "SLX", "XVAL", "YVAL", "BIGARR", "BIGPRM"})
        for (double v : c.arg(out).reals) ASSERT_EQ(v, 0) << out;
}

// Only the User-Defined Model sends the model: LBLAVE is its title padded with 80 spaces (80
// spaces when blank), and AVE runs from 0.05 for group 1 to 0.3 for group 18. Any other family
// sends an empty label and zeros, although the cells are filled.
TEST_F(PrestoRun, TheUserDefinedModelIsReadOnlyForFamilyZero) {
    struct Case {
        const char* family;
        const char* title;
        std::u16string lblave;
        double ave1, ave18;
    };
    const Case cases[] = {
        {"User-Defined Model", "Own model", u"Own model" + std::u16string(80, u' '), 0.05, 0.3},
        {"User-Defined Model", "", std::u16string(80, u' '), 0.05, 0.3},
        {"Coale-Demeny West", "Own model", u"", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.family) + " / " + k.title);
        ws = worksheet(QStringLiteral("85+"));
        Choose(*ws, presto::kFamily, QString::fromLatin1(k.family));
        // Typed after the choice, so that a family other than 0 finds them too.
        ws->SS.SetText(presto::kUserModelTitle, QString::fromLatin1(k.title));
        for (int i = 1; i <= 18; ++i)
            ws->SS.SetText(presto::kUserModelValues.Row1 + i - 1, presto::kUserModelValues.Col1,
                           QString::number(0.05 + 0.25 * (i - 1) / 17));
        // Cleared for each case, so the size check counts only this case's call.
        lib.log.calls.clear();
        run();
        ASSERT_EQ(lib.log.calls.size(), 1u);
        EXPECT_EQ(call().arg("LBLAVE").text, k.lblave);
        EXPECT_DOUBLE_EQ(call().element("AVE", 1), k.ave1);
        EXPECT_DOUBLE_EQ(call().element("AVE", 18), k.ave18);
    }
}

TEST_F(PrestoRun, OpenAgeGroupAgeAndYearsAsTheLibraryTakesThem) {
    struct Case {
        const char* oag;
        const char* age;
        const char* year2;
        int nval, nage, iyear2;
    };
    // 65+ and 80+ give NVAL 14 and 17, and no open group gives 0. Age 7.5 goes in as 8, while
    // "six" or an empty age goes in as 0. Year 1970.5 goes in as 1970, and " 1 971" as 1971 with
    // its spaces dropped.
    const Case cases[] = {
        {"65+", "5", "1970", 14, 5, 1970},
        {"80+", "7.5", "1970.5", 17, 8, 1970},
        {"", "", "1971", 0, 0, 1971},
        {"70+", "six", " 1 971", 15, 0, 1971},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.oag) + " " + k.age + " " + k.year2);
        ws = worksheet(QString::fromLatin1(k.oag));
        ws->SS.SetText(presto::kAge, QString::fromLatin1(k.age));
        ws->SS.SetText(presto::kYear2, QString::fromLatin1(k.year2));
        lib.log.calls.clear();
        run();
        ASSERT_EQ(lib.log.calls.size(), 1u);
        EXPECT_EQ(call().arg("NVAL").integer, k.nval);
        EXPECT_EQ(call().arg("NAGE").integer, k.nage);
        EXPECT_EQ(call().arg("IYEAR2").integer, k.iyear2);
    }
}

TEST_F(PrestoRun, TheProgramsOwnChecksStopBeforeTheLibrary) {
    const QString interval = QStringLiteral(
        "Error: The date of the second enumeration (month/year) must be greater than the first "
        "enumeration.");
    auto population = [](const char* age) {
        return QStringLiteral("Error: For age groups 0 through  ") + QString::fromLatin1(age) +
               QStringLiteral(
                   "+,  all population values must be greater than zero and have no missing "
                   "values.");
    };
    struct Case {
        const char* what;
        const char* oag;
        const char* month1;  // nullptr: July
        const char* month2;  // nullptr: October
        std::vector<std::pair<Cell, QString>> cells;
        QString message;  // empty: the library is called
        int row;          // in view at the message
    };
    // Every date case stops with the interval message and brings row 17 into view. Equal months of
    // August still give an interval of exactly zero and must be refused. Population cases bring
    // row 7 into view and name the open group. Cells below the open group, or all cells when there
    // is none, are not checked, and the library is called.
    const Case cases[] = {
        {"the same month and year",
         "85+",
         nullptr,
         "July",
         {{presto::kYear2, QStringLiteral("1960")}},
         interval,
         17},
        {"the same month and year, in a month of no exact twelfth",
         "85+",
         "August",
         "August",
         {{presto::kYear1, QStringLiteral("1970")}, {presto::kYear2, QStringLiteral("1970")}},
         interval,
         17},
        {"a month before the first in the same year",
         "85+",
         nullptr,
         "June",
         {{presto::kYear2, QStringLiteral("1960")}},
         interval,
         17},
        {"a second year before the first",
         "85+",
         nullptr,
         nullptr,
         {{presto::kYear2, QStringLiteral("1950")}},
         interval,
         17},
        {"no years, and the second month before the first",
         "85+",
         nullptr,
         "June",
         {{presto::kYear1, QString()}, {presto::kYear2, QString()}},
         interval,
         17},
        {"the first population of 0-5 empty",
         "85+",
         nullptr,
         nullptr,
         {{{9, 5}, QString()}},
         population("85"),
         7},
        {"the second population of 65+ zero",
         "65+",
         nullptr,
         nullptr,
         {{{22, 6}, QStringLiteral("0")}},
         population("65"),
         7},
        {"text in a population cell",
         "75+",
         nullptr,
         nullptr,
         {{{15, 5}, QStringLiteral("n/a")}},
         population("75"),
         7},
        {"below the open group", "65+", nullptr, nullptr, {{{23, 5}, QString()}}, QString(), 0},
        {"no open age group: nothing checked",
         "",
         nullptr,
         nullptr,
         {{{9, 5}, QString()}},
         QString(),
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ws = worksheet(QString::fromLatin1(k.oag));
        if (k.month1) Choose(*ws, presto::kMonth1, QString::fromLatin1(k.month1));
        if (k.month2) Choose(*ws, presto::kMonth2, QString::fromLatin1(k.month2));
        for (const auto& [cell, text] : k.cells) ws->SS.SetText(cell, text);
        // Scrolled far down first, so the scroll to the input row shows in boxes.tops, recorded
        // when the box appears.
        ws->SS.SetTopRow(40);
        // A check that stops the run must leave every cell as it was.
        const auto before = kalv::test::AllTexts(*ws);
        kalv::test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        if (k.message.isEmpty()) {
            // Create, PRESTO and release: the checks let the run through.
            EXPECT_EQ(lib.log.events.size(), 3u);
            continue;
        }
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        EXPECT_EQ(boxes.prompts, std::vector<QString>{k.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // The input row must lie within ten rows of the top row in view when the message is shown.
        EXPECT_TRUE(boxes.tops[0] <= k.row && k.row <= boxes.tops[0] + 10) << boxes.tops[0];
        EXPECT_TRUE(charts.empty());
    }
}

TEST_F(PrestoRun, MonthsNotChosenEnterTheIntervalAsMinusOne) {
    // July 1960 to no month 1970: 10 - 1/12 - 7/12 years, positive; the library finds the month.
    ws = worksheet(QStringLiteral("85+"));
    ws->ComboVariableMonth2 = -1;
    // Code 4 gives the months message; the program's own check passes because the interval is
    // still positive.
    lib.script("PRESTO", [](kalv::test::CallArgs& a) { a.integer("IERROR") = 4; });
    run();
    EXPECT_EQ(call().arg("MONTH2").integer, -1);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")});
    // No months in the same year: the interval is 0.
    ws->ComboVariableMonth1 = -1;
    ws->SS.SetText(presto::kYear2, QStringLiteral("1960"));
    lib.log.events.clear();
    run();
    EXPECT_TRUE(lib.log.events.empty());
    // Prompts accumulate over both runs, so the zero interval adds one message without any library
    // call.
    EXPECT_EQ(env.boxes.prompts().size(), 2u);
}

TEST_F(PrestoRun, LaysOutNineRangesAndEighteenGroups) {
    answerWith(0);
    run();
    EXPECT_TRUE(env.boxes.shown.empty());
    // Growth rates: the method's for the sixteen points, the populations' for 80-85 and 85+.
    EXPECT_EQ(ws->SS.Text(7, 7), QStringLiteral("   Growth"));
    // R(1) and R(16) land on rows 9 and 24, so group k is on row 8 + k. Rows 25 and 26 (80-85,
    // 85+) are computed from the populations over 10.25 years.
    EXPECT_EQ(ws->SS.Value(9, 7), 0.0201);
    EXPECT_EQ(ws->SS.Value(24, 7), 0.0216);
    EXPECT_DOUBLE_EQ(ws->SS.Value(25, 7), std::log(prestoPop2(17) / prestoPop1(17)) / interval());
    EXPECT_DOUBLE_EQ(ws->SS.Value(26, 7), std::log(prestoPop2(18) / prestoPop1(18)) / interval());
    // Shown to five decimals, though the value has four.
    EXPECT_EQ(ws->SS.DisplayText(9, 7), QStringLiteral("0.02010"));
    // Totals and associated values.
    EXPECT_EQ(ws->SS.Text(28, 4), QStringLiteral("  TOTAL"));
    // Row 28 holds BIGPRM(5) and BIGPRM(7). Rows 32 to 35 hold the first four, rounded: 90921.4 to
    // 90921 and 56.004 to 56.0.
    EXPECT_EQ(ws->SS.Value(28, 5), 1085708);
    EXPECT_EQ(ws->SS.Value(28, 7), 0.02601);
    EXPECT_EQ(ws->SS.Value(32, 5), 90921);
    EXPECT_EQ(ws->SS.Value(33, 5), 85000);  // 85000.5 to the even neighbour
    EXPECT_EQ(ws->SS.Value(34, 5), 56.0);
    EXPECT_EQ(ws->SS.Value(35, 5), 60.68);  // 60.685 is held just below the half
    EXPECT_EQ(ws->SS.Text(32, 4), QStringLiteral("        I(1)="));
    // Regression variables at the exact ages 5 to 80.
    EXPECT_EQ(ws->SS.Value(9, 9), 5);
    EXPECT_EQ(ws->SS.Value(24, 9), 80);
    EXPECT_EQ(ws->SS.Text(25, 9), QString());
    // SLX goes in column 12 and YVAL in column 14.
    EXPECT_EQ(ws->SS.Value(9, 12), survivors(2));
    EXPECT_EQ(ws->SS.Value(24, 14), 25 + 0.123456 * 17);
    // Results and estimates, range 1 (5 - 60) to range 9 (15 - 70).
    EXPECT_EQ(ws->SS.Text(9, 16), QStringLiteral("      5 - 60"));
    EXPECT_EQ(ws->SS.Text(10, 16), QStringLiteral("    10 - 60"));
    EXPECT_EQ(ws->SS.Text(12, 16), QStringLiteral("      5 - 65"));
    EXPECT_EQ(ws->SS.Text(17, 16), QStringLiteral("    15 - 70"));
    EXPECT_EQ(ws->SS.Text(18, 16), QString());
    // BIGARR column c of range n shows in sheet column c + 16: slope in 17, intercept in 18,
    // column 9 in 25.
    EXPECT_EQ(ws->SS.Value(9, 17), slope(1));
    EXPECT_EQ(ws->SS.Value(17, 18), intercept(9));
    EXPECT_EQ(ws->SS.Value(13, 25), 509);
    // Elements 4, 11 and 13 are ages 15, 50 and 60, with l(5) = 0.85. Column 26 must be 1 -
    // l(50)/l(15) and column 27 must be 1 - l(60)/l(15) of the table adjusted through each range's
    // slope and intercept.
    for (int n = 1; n <= 9; ++n) {
        // l(x) of the adjusted table: l(5) / (1 + theta X(x)), theta = slope / intercept.
        const double theta = slope(n) / intercept(n);
        auto l = [&](int k) { return 0.85 / (1 + theta * (survivors(2) / survivors(k) - 1)); };
        EXPECT_NEAR(ws->SS.Value(8 + n, 26), 1 - l(11) / l(4), kalv::test::kRoundingNoise) << n;
        EXPECT_NEAR(ws->SS.Value(8 + n, 27), 1 - l(13) / l(4), kalv::test::kRoundingNoise) << n;
    }
    // Broad groups: observed row 8, adjusted rows 9 to 17, ratio rows 18 to 26.
    EXPECT_EQ(ws->SS.Value(8, 31), 0.010);
    EXPECT_EQ(ws->SS.Value(9, 35), 1.014);
    EXPECT_EQ(ws->SS.Text(18, 30), QStringLiteral("      5 - 60"));
    EXPECT_EQ(ws->SS.Value(26, 31), 1 + 0.09 + 0.001);
    const std::pair<int, const char*> labels[] = {
        {3, "Observed and adjusted intercensal age distribution and ratios"},
        {8, "  Observed"},
        {13, "  Adjusted"},
        {20, "   Ratio of"},
        {21, " Observed"},
        {22, "        to"},
        {23, "  Adjusted"},
    };
    // The same labels stand beside the broad groups (column 29) and beside the five-year groups
    // (column 37).
    for (int c0 : {29, 37})
        for (const auto& [row, text] : labels)
            EXPECT_EQ(ws->SS.Text(row, c0), QString::fromLatin1(text)) << row << "," << c0;
    EXPECT_EQ(ws->SS.Edges(17, 29).Bottom, 1);
    // The age ranges and the regression results each have a line on their right.
    for (int r = 6; r <= 8; ++r) {
        EXPECT_EQ(ws->SS.Edges(r, 16).Right, 1) << r;
        EXPECT_EQ(ws->SS.Edges(r, 20).Right, 1) << r;
        // Column 27, which ends the estimates, has no line on its right.
        EXPECT_EQ(ws->SS.Edges(r, 27).Right, 0) << r;
    }
    EXPECT_EQ(ws->SS.Edges(6, 21).Top, 1);
    EXPECT_EQ(ws->SS.Edges(7, 24).Bottom, 1);
    EXPECT_EQ(ws->SS.Edges(26, 35).Bottom, 1);
    // Five-year groups in columns 39 to 56, the last one open.
    EXPECT_EQ(ws->SS.Text(7, 39), QStringLiteral("     0 - 5"));
    EXPECT_EQ(ws->SS.Text(7, 40), QStringLiteral("     5 - 10"));
    EXPECT_EQ(ws->SS.Text(7, 55), QStringLiteral("     80 - 85"));
    EXPECT_EQ(ws->SS.Text(7, 56), QStringLiteral("        85+"));
    EXPECT_EQ(ws->SS.Value(8, 56), 0.032);
    EXPECT_EQ(ws->SS.Value(17, 56), 9.032);
    EXPECT_EQ(ws->SS.Value(26, 39), 1 + 0.09 + 0.0015);
    EXPECT_EQ(ws->SS.Edges(26, 56).Bottom, 1);
    // Formats and the cursor.
    EXPECT_EQ(ws->SS.ColFormat(12), QStringLiteral("0."));
    EXPECT_EQ(ws->SS.ColFormat(24), QStringLiteral("0.00"));
    EXPECT_EQ(ws->SS.ColFormat(56), QStringLiteral("0.000"));
    // The run leaves the cursor at row 0, column 1.
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);
}

TEST_F(PrestoRun, OneUpperAgeGivesThreeRangesAndTheSingleRatioLabel) {
    ws = worksheet(QStringLiteral("65+"));
    answerWith(0);
    run();
    EXPECT_EQ(call().arg("NVAL").integer, 14);
    EXPECT_EQ(ws->SS.Text(11, 16), QStringLiteral("    15 - 60"));
    EXPECT_EQ(ws->SS.Text(12, 16), QString());
    // With one upper age, the labels shrink: Adjusted on row 10 and a single "Ratio" line on row
    // 13 replace the four-line label.
    for (int c0 : {29, 37}) {
        SCOPED_TRACE(c0);
        EXPECT_EQ(ws->SS.Text(10, c0), QStringLiteral("  Adjusted"));
        EXPECT_EQ(ws->SS.Text(13, c0), QStringLiteral("    Ratio"));
        EXPECT_EQ(ws->SS.Text(14, c0), QString());
        EXPECT_EQ(ws->SS.Text(15, c0), QString());
    }
    // Ratio rows follow the three adjusted rows, so range 3's ratio is on row 14.
    EXPECT_EQ(ws->SS.Text(14, 30), QStringLiteral("    15 - 60"));
    EXPECT_EQ(ws->SS.Text(7, 52), QStringLiteral("        65+"));
    EXPECT_EQ(ws->SS.Text(7, 53), QString());
    // Only the growth rates of 60-65 and 65+ come from the populations.
    EXPECT_EQ(ws->SS.Value(20, 7), 0.0212);
    EXPECT_DOUBLE_EQ(ws->SS.Value(22, 7), std::log(prestoPop2(14) / prestoPop1(14)) / interval());
    EXPECT_EQ(ws->SS.Text(23, 7), QString());
}

TEST_F(PrestoRun, SeventeenFiveYearGroupsEndWithEightyPlus) {
    // NNOAG is 17 while NVAL stays 18; the five-year columns follow NNOAG, so the open group lands
    // in column 55.
    answerWith(0, 17);
    run();
    EXPECT_EQ(ws->SS.Text(7, 55), QStringLiteral("        80+"));
    EXPECT_EQ(ws->SS.Text(7, 56), QString());
    EXPECT_EQ(ws->SS.Text(8, 56), QString());
}

TEST_F(PrestoRun, ASecondRunLeavesNothingOfTheFirstInTheClearedArea) {
    answerWith(0);
    run();
    // Placed inside the area the run clears, beyond anything the 65+ layout writes.
    ws->SS.SetText(29, 56, QStringLiteral("stray"));
    // Every cell checked below was written by the 85+ run and lies outside the 65+ layout.
    Choose(*ws, presto::kOpenAgeGroup, QStringLiteral("65+"));
    run();
    EXPECT_EQ(ws->SS.Text(29, 56), QString());
    EXPECT_EQ(ws->SS.Text(17, 16), QString());
    EXPECT_EQ(ws->SS.Text(26, 31), QString());
    EXPECT_EQ(ws->SS.Text(7, 56), QString());
    EXPECT_EQ(ws->SS.Edges(26, 35).Bottom, 0);
    EXPECT_EQ(ws->SS.Text(23, 7), QString());
}

TEST_F(PrestoRun, EachErrorCodeScrollsToItsInputThenShowsItsMessageAndDrawsNoChart) {
    struct Case {
        int code;
        int row, col;  // the first cell of the range, in view at the message
        QString message;
    };
    const Case cases[] = {
        {1, 22, 0, QStringLiteral("Error: Open age group must have a value between 65+ and 85+.")},
        {2, 7, 0,
         QStringLiteral("Error: Either population is not closed (experiences substantial "
                        "migration) or quality of input data insufficient to produce meaningful "
                        "table.")},
        {3, 3, 0,
         QStringLiteral("Error: One or more of the following is missing or invalid. Please check "
                        "gender selection, model pattern or data type (i.e. life table column "
                        "name)")},
        {4, 17, 0,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {5, 3, 0,
         QStringLiteral("Error: Calculation of model life table was not successful and no table "
                        "was printed.  Life expectancy outside the range of 20 and 80.  Please "
                        "check input data for possible error.")},
        {6, 12, 0,
         QStringLiteral("Error: Invalid or blank entry chosen for survivorship to age 1 and/or "
                        "age 5.  Values must be between 1 and 100000 and survivorship to age 1 "
                        "must be greater than age 5.")},
        {7, 17, 0,
         QStringLiteral("Error: The year of the first enumeration cannot be greater than the "
                        "second year.")},
        {8, 25, 0,
         QStringLiteral("Error: Need 14 consecutive input q(x,n) values for user defined model "
                        "(i.e. through age group 60-65).")},
        {9, 25, 0,
         QStringLiteral("Error: User-defined model q(x,n) value(s) outside the range of 0 and 1") +
             u'\r' + QStringLiteral("or") + u'\r' + QStringLiteral("values are missing.")},
        {10, 7, 1,
         QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {11, 7, 1,
         QStringLiteral("Error: When selecting ages 2, 3 or 4, only l(x) may be selected, not "
                        "m(x,n), q(x,n) or e(x).")},
        {12, 17, 0, kalv::test::kLaterEnumeration},
        {13, 9, 0, kalv::test::kPositivePopulation},
        {14, 3, 0,
         QStringLiteral("Error: The survivors of the chosen model life table must decrease with "
                        "age.  Please check the model life table pattern and its values.")},
        {15, -1, -1, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // The method stopped before it wrote anything.
        lib.script("PRESTO", [&k](kalv::test::CallArgs& a) { a.integer("IERROR") = k.code; });
        ws->SS.SetTopRow(40);
        // Scrolled away in both directions, so boxes record the scroll toward each code's input
        // cell by row and column.
        ws->SS.SetLeftCol(30);
        kalv::test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "PRESTO", "release"}));
        EXPECT_TRUE(charts.empty());
        // Written first: every growth rate from the populations, zeros elsewhere.
        EXPECT_DOUBLE_EQ(ws->SS.Value(9, 7), std::log(prestoPop2(1) / prestoPop1(1)) / interval());
        EXPECT_EQ(ws->SS.Value(28, 5), 0);
        EXPECT_EQ(ws->SS.Text(9, 16), QString());
        EXPECT_EQ(ws->SS.Text(8, 29), QStringLiteral("  Observed"));
        EXPECT_EQ(ws->SS.Text(7, 38), QStringLiteral("     Points"));
        // Code 15 brings no message here, yet the layout is written and no chart is handed on.
        if (k.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{k.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        EXPECT_TRUE(boxes.tops[0] <= k.row && k.row <= boxes.tops[0] + 10) << boxes.tops[0];
        // The input column must lie within the four columns from the left column in view.
        EXPECT_TRUE(boxes.lefts[0] <= k.col && k.col <= boxes.lefts[0] + 3) << boxes.lefts[0];
    }
}

TEST_F(PrestoRun, DataUnfitAfterTheRangesStillShowsItsMessage) {
    // The method found no line for a range after it had set its counts: the ranges' rows are
    // zeros, which give no estimates of adult mortality.
    lib.script("PRESTO", [](kalv::test::CallArgs& a) {
        answer(a, 2, 18);
        std::fill(a.reals("BIGARR").begin(), a.reals("BIGARR").end(), 0.0);
    });
    run();
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Either population is not closed (experiences substantial migration) or "
                  "quality of input data insufficient to produce meaningful table.")});
    // The range labels still appear because NAGS was set. Zero slopes leave the estimate cells
    // blank rather than showing a number.
    EXPECT_EQ(ws->SS.Text(9, 16), QStringLiteral("      5 - 60"));
    EXPECT_EQ(ws->SS.Value(9, 17), 0);
    EXPECT_EQ(ws->SS.Text(9, 26), QString());
    EXPECT_EQ(ws->SS.Text(17, 27), QString());
    EXPECT_TRUE(charts.empty());
}

TEST_F(PrestoRun, ARunWithoutErrorHandsOnTheRegressionChart) {
    answerWith(0);
    run();
    ASSERT_EQ(charts.size(), 1u);
    // Points come from elements 2 to 17 of XVAL and YVAL, labelled by exact age. Each axis maximum
    // is 1.05 times the largest value shown.
    const PrestoRegressionChart& c = charts[0];
    EXPECT_EQ(c.Header, QStringLiteral("Regression Points (PRESTO)"));
    EXPECT_EQ(c.WindowLabel, QStringLiteral("Graph of regression points"));
    EXPECT_EQ(c.BottomTitle, QStringLiteral("Independent Variable"));
    EXPECT_EQ(c.LeftTitle, QStringLiteral("Dependent Variable"));
    EXPECT_EQ(c.SeriesTitle, QStringLiteral("Series  1"));
    // Points at the exact ages 5 to 80: elements 2 to 17.
    ASSERT_EQ(c.Points.size(), 16u);
    EXPECT_EQ(c.Points[0].Label, QStringLiteral("5"));
    EXPECT_EQ(c.Points[15].Label, QStringLiteral("80"));
    EXPECT_EQ(c.Points[0].X, 0.015);
    EXPECT_EQ(c.Points[0].Y, 25.24691);  // 25.246912 to 5 decimals
    EXPECT_DOUBLE_EQ(c.BottomMax, 1.05 * 0.015 * 16);
    EXPECT_DOUBLE_EQ(c.LeftMax, 1.05 * (25 + 0.123456 * 17));
    // The worksheet is written before.
    EXPECT_EQ(ws->SS.Value(9, 9), 5);
}

TEST_F(PrestoRun, NoPositiveValueGivesAxesFromZeroToZero) {
    lib.script("PRESTO", [](kalv::test::CallArgs& a) {
        answer(a, 0, 18);
        // Every X is negative, the largest shown being -0.2, while Y keeps its positive values;
        // the bottom axis must still end at 0.
        for (int k = 1; k <= 18; ++k) a.reals("XVAL")[k - 1] = -0.1 * k;
    });
    run();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].BottomMax, 0);
    EXPECT_GT(charts[0].LeftMax, 0);
}

}  // namespace
}  // namespace kalv::app
