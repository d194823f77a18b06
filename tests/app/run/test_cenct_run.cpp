// The CENCT run on a worksheet laid out by the CENCT template and filled in as a user would, with
// the recording stand-in for the library: what reaches the library, the program's own check of
// the populations, the three result tables written whatever the code, the scroll and message of
// each code, and the regression graph handed to the chart hook after a run without error.
#include <gtest/gtest.h>

#include <optional>

#include "applications/cenct_layout.h"
#include "fake_kalvlib4.h"
#include "population_run_support.h"
#include "run/cenct_regression_graph.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace cenct_run_tests {

using namespace cenct;
using test::Choose;
using test::element;
using test::FakeLibrary;
using test::RunEnvironment;

// The counts fall by row but stay positive up to row 18; for example, cenctPop1(18) = 8000. This
// lets the population check pass for every open age group.
double cenctPop1(int i) { return 170000.0 - 9000.0 * i; }
double cenctPop2(int i) { return 210000.0 - 11000.0 * i; }
double cenctDeaths(int i) { return 500.0 + 50.0 * i; }

// What the fake library answers: `groups` age groups (the last one open), their regression
// points, and `ranges` age ranges, every value telling its place.
void answerTables(test::CallArgs& a, int groups, int ranges) {
    // PRGRP1 holds 20 rows column-major. Group i spans 5(i-1) to 5i, and the last group has an
    // upper bound of 0. Columns 3 to 7 hold 1000j+i+0.25, so i=1, j=3 gives 3001.25.
    std::span<double> g1 = a.reals("PRGRP1");
    for (int i = 1; i <= groups; ++i) {
        element(g1, 20, i, 1) = 5.0 * (i - 1);
        element(g1, 20, i, 2) = i == groups ? 0 : 5.0 * i;
        for (int j = 3; j <= 7; ++j) element(g1, 20, i, j) = 1000.0 * j + i + 0.25;
        // Only the first groups-2 groups carry regression points, so 14 groups give 12 points.
        if (i <= groups - 2) {
            element(g1, 20, i, 8) = 5.0 * i;
            // The extra 0.0000049 lets the tests tell the unrounded cell value apart from the
            // graph's value, which is rounded to five decimals.
            element(g1, 20, i, 9) = 0.01 * i + 0.0000049;
            element(g1, 20, i, 10) = 0.02 * i;
        }
    }
    // Row 20 holds the totals for columns 3 to 5 only.
    for (int j = 3; j <= 5; ++j) element(g1, 20, 20, j) = 50000.0 + j;
    std::span<double> g2 = a.reals("PRGRP2");
    for (int k = 1; k <= ranges; ++k) {
        // Ranges cycle through lower ages 5, 10 and 15, with the upper age rising by 5 every three
        // ranges. k=1 is 5 to 60 and k=9 is 15 to 70. Columns 3 to 9 hold 10j+k, so k=1, j=3 gives
        // 31.
        element(g2, 9, k, 1) = 5.0 * ((k - 1) % 3 + 1);
        element(g2, 9, k, 2) = 55.0 + 5.0 * ((k - 1) / 3 + 1);
        for (int j = 3; j <= 9; ++j) element(g2, 9, k, j) = 10.0 * j + k;
    }
}

struct CenctRun : ::testing::Test {
    CenctRun() {
        ws = worksheet(QStringLiteral("85+"));
        // The hook collects one graph per call. The destructor puts back the previous hook so that
        // later tests keep it.
        previousHook = SetCenctRegressionGraphHook(
            [this](const CenctRegressionGraph& g) { graphs.push_back(g); });
    }
    ~CenctRun() override { SetCenctRegressionGraphHook(previousHook); }

    // A worksheet with its title, mortality input, sex, dates, model and all eighteen rows
    // typed, open at `oag` (none when empty).
    std::unique_ptr<Worksheet> worksheet(const QString& oag) {
        auto w = test::TemplateWorksheet(4);
        w->SS.SetText(kTitle, QStringLiteral("Test censuses"));
        Choose(*w, kMortalityInput, QStringLiteral("Model Life Table"));
        Choose(*w, kSex, QStringLiteral("Females"));
        // An empty oag leaves the open age group unchosen, which reaches the library as NVAL 0.
        if (!oag.isEmpty()) Choose(*w, kOpenAgeGroup, oag);
        Choose(*w, kMonth1, QStringLiteral("July"));
        Choose(*w, kMonth2, QStringLiteral("October"));
        w->SS.SetText(kYear1, QStringLiteral("1960"));
        w->SS.SetText(kYear2, QStringLiteral("1970"));
        for (int i = 1; i <= 18; ++i) {
            // Row i of the data starts at kData.Row1. Populations go in the two census columns and
            // deaths in a third.
            const int row = kData.Row1 - 1 + i;
            w->SS.SetText(row, kPopulation1.Col1, QString::number(cenctPop1(i)));
            w->SS.SetText(row, kPopulation2.Col1, QString::number(cenctPop2(i)));
            w->SS.SetText(row, kDeaths.Col1, QString::number(cenctDeaths(i)));
        }
        Choose(*w, kPattern, QStringLiteral("Orvanta Latin American"));
        w->SS.SetText(kModelValue, QStringLiteral("56"));
        Choose(*w, kModelColumn, QStringLiteral("e(x)"));
        w->SS.SetText(kModelAge, QStringLiteral("0"));
        return w;
    }
    void run() { RunWorksheetCommand(*ws); }
    const test::RecordedCall& call() const { return lib.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    std::vector<CenctRegressionGraph> graphs;
    CenctRegressionGraphHook previousHook;
};

TEST_F(CenctRun, PassesEveryInputInOneCall) {
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "CENCT", "release"}));
    const test::RecordedCall& c = call();
    EXPECT_EQ(c.arg("LABEL").text, u"Test censuses" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("MONTH1").integer, 7);
    EXPECT_EQ(c.arg("IYEAR1").integer, 1960);
    EXPECT_EQ(c.arg("MONTH2").integer, 10);
    EXPECT_EQ(c.arg("IYEAR2").integer, 1970);
    // NVAL 18 for 85+, NOPT 1 for a model life table, NSEX 2 for females, NREG 1 for Orvanta Latin
    // American and NPARM 4 for e(x).
    EXPECT_EQ(c.arg("NVAL").integer, 18);
    EXPECT_EQ(c.arg("NOPT").integer, 1);
    EXPECT_EQ(c.arg("NSEX").integer, 2);
    EXPECT_EQ(c.arg("NREG").integer, 1);
    EXPECT_EQ(c.arg("NPARM").integer, 4);
    EXPECT_EQ(c.arg("NAGE").integer, 0);
    EXPECT_EQ(c.arg("CMP").real, 56);
    // The label of the user model stays empty unless that pattern is chosen.
    EXPECT_EQ(c.arg("LBLAVE").text, u"");
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    EXPECT_EQ(c.arg("IERROR").integer, 0);
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(c.element("POP1", i), cenctPop1(i)) << i;
        EXPECT_EQ(c.element("POP2", i), cenctPop2(i)) << i;
        EXPECT_EQ(c.element("DEATHS", i), cenctDeaths(i)) << i;
        EXPECT_EQ(c.element("AVE", i), 0) << i;
    }
    // The result arrays arrive as zeros in the recorded call.
    for (const char* zeros : {"DTHCMP", "CENCMP", "PRGRP1", "PRGRP2"}) {
        for (double v : c.arg(zeros).reals) EXPECT_EQ(v, 0) << zeros;
    }
    // The report that the library wrote is what the worksheet shows.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake CENCT\n"));
}

TEST_F(CenctRun, InputsAsTheLibraryTakesThem) {
    struct Case {
        const char* what;
        QString oag;                                // "" none chosen
        std::vector<std::pair<int, QString>> col1;  // first census cells by row, then
        std::vector<std::pair<Cell, QString>> cells;
        const char* pattern;  // nullptr: as in the fixture
        const char* input;    // nullptr: as in the fixture
        int nval, iyear1, iyear2, nage, nreg, nopt;
        double cmp;
    };
    // NVAL follows the open age group: 65+ gives 14, 70+ gives 15, 75+ gives 16, 80+ gives 17, 85+
    // gives 18, and none gives 0.
    const Case cases[] = {
        {"open age 65+: only rows 20 to 33 checked",
         QStringLiteral("65+"),
         {{34, QString()}, {37, QStringLiteral("abc")}},
         {},
         nullptr,
         nullptr,
         14,
         1960,
         1970,
         0,
         1,
         1,
         56},
        {"no open age group: nothing checked",
         QString(),
         {{20, QString()}},
         {},
         nullptr,
         nullptr,
         0,
         1960,
         1970,
         0,
         1,
         1,
         56},
        {"years and age rounded half to even, fractions and text after the number",
         QStringLiteral("80+"),
         {},
         {{kYear1, QStringLiteral("1960.5")},
          {kYear2, QStringLiteral(" 1971.5 AD")},
          {kModelAge, QStringLiteral("12.5")},
          {kModelValue, QStringLiteral(".35x")}},
         nullptr,
         nullptr,
         17,
         1960,
         1972,
         12,
         1,
         1,
         0.35},
        {"blank and text cells give 0",
         QStringLiteral("75+"),
         {},
         {{kYear1, QString()},
          {kYear2, QStringLiteral("year")},
          {kModelAge, QStringLiteral("five")},
          {kModelValue, QString()}},
         nullptr,
         nullptr,
         16,
         0,
         0,
         0,
         1,
         1,
         0},
        {"intercensal deaths with the model block as typed",
         QStringLiteral("70+"),
         {},
         {},
         "Coale-Demeny South",
         "Intercensal Deaths",
         15,
         1960,
         1970,
         0,
         9,
         2,
         56},
    };
    // Each case rebuilds the worksheet. Population cells are changed by row in the first census
    // column, other cells by name.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ws = worksheet(k.oag);
        for (const auto& [row, text] : k.col1) ws->SS.SetText(row, kPopulation1.Col1, text);
        for (const auto& [cell, text] : k.cells) ws->SS.SetText(cell, text);
        if (k.pattern) Choose(*ws, kPattern, QString::fromLatin1(k.pattern));
        if (k.input) Choose(*ws, kMortalityInput, QString::fromLatin1(k.input));
        // Cleared so that the size check counts only this run's call.
        lib.log.calls.clear();
        run();
        ASSERT_EQ(lib.log.calls.size(), 1u);
        EXPECT_TRUE(env.boxes.prompts().empty());
        EXPECT_EQ(call().arg("NVAL").integer, k.nval);
        EXPECT_EQ(call().arg("IYEAR1").integer, k.iyear1);
        EXPECT_EQ(call().arg("IYEAR2").integer, k.iyear2);
        EXPECT_EQ(call().arg("NAGE").integer, k.nage);
        EXPECT_EQ(call().arg("NREG").integer, k.nreg);
        EXPECT_EQ(call().arg("NOPT").integer, k.nopt);
        EXPECT_EQ(call().arg("CMP").real, k.cmp);
    }
}

TEST_F(CenctRun, UserDefinedModelIsReadWheneverItsPatternIsChosen) {
    // The user model is read even though deaths are the input. This gives NREG 0, a padded title
    // in LBLAVE, and 16 values in AVE.
    Choose(*ws, kPattern, QStringLiteral("User-Defined Model"));
    Choose(*ws, kMortalityInput, QStringLiteral("Intercensal Deaths"));
    ws->SS.SetText(kUserModelTitle, QStringLiteral("Own pattern"));
    for (int i = 1; i <= 16; ++i)
        ws->SS.SetText(kUserModel.Row1 - 1 + i, kUserModel.Col1, QString::number(0.01 * i));
    // Text in the third cell is read as 0. The 17th value is never read.
    ws->SS.SetText(kUserModel.Row1 + 2, kUserModel.Col1, QStringLiteral("bad"));
    run();
    const test::RecordedCall& c = call();
    EXPECT_EQ(c.arg("NREG").integer, 0);
    EXPECT_EQ(c.arg("NOPT").integer, 2);
    EXPECT_EQ(c.arg("LBLAVE").text, u"Own pattern" + std::u16string(80, u' '));
    EXPECT_EQ(c.element("AVE", 1), 0.01);
    EXPECT_EQ(c.element("AVE", 3), 0);
    EXPECT_EQ(c.element("AVE", 16), 0.16);
    EXPECT_EQ(c.element("AVE", 17), 0);
}

// Population cells in both censuses are checked before the library is called, from row 20 through
// the open group's row (row 33 for 65+, row 37 for 85+). A failure leaves the sheet unchanged and
// scrolls to kPopulations.
TEST_F(CenctRun, PopulationNotAboveZeroUpToTheOpenGroupStopsBeforeTheLibrary) {
    struct Case {
        const char* what;
        QString oag;
        int row, col;
        QString text;
        bool stops;
    };
    const Case cases[] = {
        {"empty first census, first group", QStringLiteral("85+"), 20, 1, QString(), true},
        {"zero second census in the open group's row", QStringLiteral("65+"), 33, 2,
         QStringLiteral("0"), true},
        {"negative first census", QStringLiteral("75+"), 28, 1, QStringLiteral("-5"), true},
        {"text in a population cell", QStringLiteral("85+"), 37, 2, QStringLiteral("n/a"), true},
        {"blanks only (the template's second-census text)", QStringLiteral("85+"), 25, 2,
         QStringLiteral("  "), true},
        {"a row past the open group", QStringLiteral("65+"), 34, 2, QString(), false},
        {"deaths are not checked", QStringLiteral("85+"), 20, 3, QString(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ws = worksheet(k.oag);
        ws->SS.SetText(k.row, k.col, k.text);
        // Scrolled away so that the scroll to kPopulations shows.
        ws->SS.SetTopRow(40);
        const auto before = test::AllTexts(*ws);
        test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        if (!k.stops) {
            EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "CENCT", "release"}));
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_EQ(test::AllTexts(*ws), before);
        EXPECT_EQ(boxes.prompts,
                  std::vector<QString>{QStringLiteral("Error: For age groups 0 through  ") +
                                       k.oag.left(2) +
                                       QStringLiteral("+,  all population values must be "
                                                      "greater than zero and have no missing "
                                                      "values.")});
        EXPECT_EQ(boxes.tops, std::vector<int>{kPopulations.Row1});
        EXPECT_EQ(boxes.lefts, std::vector<int>{kPopulations.Col1});
    }
}

TEST_F(CenctRun, WritesTheThreeTablesForSixtyFivePlus) {
    ws = worksheet(QStringLiteral("65+"));
    // 14 groups (the last open at 65) and 9 ranges.
    lib.script("CENCT", [](test::CallArgs& a) { answerTables(a, 14, 9); });
    run();
    const WorksheetModel& SS = ws->SS;

    // Headings: the census dates, and a few of the fixed texts.
    EXPECT_EQ(SS.Text(14, 9), QStringLiteral("  Jul  1960"));
    EXPECT_EQ(SS.Text(14, 10), QStringLiteral("  Oct  1970"));
    EXPECT_EQ(SS.Text(12, 10), QStringLiteral("Characteristics of Population"));
    EXPECT_EQ(SS.Text(15, 24), QStringLiteral(" Relative to First"));
    EXPECT_EQ(SS.Text(15, 26), QStringLiteral("  to First Census"));
    // The date headings carry a left edge.
    EXPECT_EQ(SS.Edges(14, 9).Left, 1);

    // Age groups: rows 15 to 28, the open group last; totals in row 30.
    EXPECT_EQ(SS.Text(15, 8), QStringLiteral("      0 -   5"));
    EXPECT_EQ(SS.Text(16, 8), QStringLiteral("      5 - 10"));
    EXPECT_EQ(SS.Text(17, 8), QStringLiteral("    10 - 15"));
    EXPECT_EQ(SS.Text(27, 8), QStringLiteral("    60 - 65"));
    EXPECT_EQ(SS.Text(28, 8), QStringLiteral("       65 +"));
    EXPECT_EQ(SS.Text(29, 8), QString());
    EXPECT_EQ(SS.Text(30, 8), QStringLiteral("     Total"));
    EXPECT_EQ(SS.Value(15, 9), 3001.25);
    // Column 9 shows no decimals and keeps the point, while the other columns (for example column
    // 11) show five decimals.
    EXPECT_EQ(SS.DisplayText(15, 9), QStringLiteral("3001."));
    EXPECT_EQ(SS.DisplayText(28, 11), QStringLiteral("5014.25000"));
    EXPECT_EQ(SS.Value(28, 13), 7014.25);
    // The totals come from PRGRP1 row 20, whose columns 3 to 5 land in columns 9 to 11. Column 12
    // has no total, so it stays blank.
    EXPECT_EQ(SS.Value(30, 9), 50003);
    EXPECT_EQ(SS.Value(30, 11), 50005);
    EXPECT_EQ(SS.Text(30, 12), QString());

    // Twelve regression points, unrounded in the cells.
    EXPECT_EQ(SS.Value(15, 15), 5);
    EXPECT_EQ(SS.Value(26, 15), 60);
    EXPECT_EQ(SS.Value(26, 16), 0.01 * 12 + 0.0000049);
    EXPECT_EQ(SS.DisplayText(26, 17), QStringLiteral("0.24000"));
    EXPECT_EQ(SS.Text(27, 15), QString());

    // Nine age ranges and their results.
    EXPECT_EQ(SS.Text(16, 19), QStringLiteral("      5 - 60"));
    EXPECT_EQ(SS.Text(17, 19), QStringLiteral("    10 - 60"));
    EXPECT_EQ(SS.Text(24, 19), QStringLiteral("    15 - 70"));
    EXPECT_EQ(SS.Text(25, 19), QString());
    // Ranges use rows 16 to 24. Columns 20 to 26 hold PRGRP2 columns 3 to 9, so row 24, column 22
    // is k=9, j=5, which is 59.
    EXPECT_EQ(SS.Value(16, 20), 31);
    EXPECT_EQ(SS.Value(24, 26), 99);
    EXPECT_EQ(SS.DisplayText(24, 22), QStringLiteral("59.00000"));
    EXPECT_EQ(SS.Row(), 0);
    EXPECT_EQ(SS.Col(), 1);

    // No message; the tables at the top left.
    EXPECT_TRUE(env.boxes.prompts().empty());
    EXPECT_EQ(SS.TopRow(), kResultsInView.Row1);
    EXPECT_EQ(SS.LeftCol(), kResultsInView.Col1);

    // The graph: twelve points labelled 5 to 60, rounded to five decimals.
    ASSERT_EQ(graphs.size(), 1u);
    const CenctRegressionGraph& g = graphs[0];
    EXPECT_EQ(g.Header, QStringLiteral("Regression Points (CENCT)"));
    EXPECT_EQ(g.WindowLabel, QStringLiteral("Graph of regression points"));
    EXPECT_EQ(g.BottomTitle, QStringLiteral("Independent Variable"));
    EXPECT_EQ(g.LeftTitle, QStringLiteral("Dependent Variable"));
    EXPECT_EQ(g.SeriesTitle, QStringLiteral("Series  1"));
    ASSERT_EQ(g.Points.size(), 12u);
    // Labels come from the point's age, X from column 9 rounded to five decimals, and Y from
    // column 10.
    EXPECT_EQ(g.Points[0].Label, QStringLiteral("5"));
    EXPECT_EQ(g.Points[11].Label, QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(g.Points[11].X, 0.12);
    EXPECT_DOUBLE_EQ(g.Points[11].Y, 0.24);
    // BottomMax is 1.05 times the largest unrounded X; LeftMax is 1.05 times the largest Y.
    EXPECT_EQ(g.BottomMax, 1.05 * (0.01 * 12 + 0.0000049));
    EXPECT_DOUBLE_EQ(g.LeftMax, 1.05 * 0.24);
}

// The first run writes 18 groups with the total in row 34. The second run writes 14 groups with 3
// ranges and must blank rows 31 to 39 and range rows past the third.
TEST_F(CenctRun, ASecondRunWithFewerGroupsLeavesNoStaleRows) {
    lib.script("CENCT", [](test::CallArgs& a) { answerTables(a, 18, 9); });
    run();
    EXPECT_EQ(ws->SS.Text(32, 8), QStringLiteral("       85 +"));
    EXPECT_EQ(ws->SS.Text(34, 8), QStringLiteral("     Total"));
    Choose(*ws, cenct::kOpenAgeGroup, QStringLiteral("65+"));
    lib.script("CENCT", [](test::CallArgs& a) { answerTables(a, 14, 3); });
    run();
    EXPECT_EQ(ws->SS.Text(30, 8), QStringLiteral("     Total"));
    for (int r = 31; r <= 39; ++r) {
        for (int c = 7; c <= 27; ++c) EXPECT_EQ(ws->SS.Text(r, c), QString()) << r << "," << c;
    }
    EXPECT_EQ(ws->SS.Text(19, 19), QString());
    // One graph per run without error.
    EXPECT_EQ(graphs.size(), 2u);
}

TEST_F(CenctRun, GraphOfNegativeIndependentVariablesRunsFromZeroToZero) {
    lib.script("CENCT", [](test::CallArgs& a) {
        answerTables(a, 18, 9);
        // Every independent value is negative, so the graph's bottom axis cannot grow above 0.
        for (int i = 1; i <= 16; ++i) element(a.reals("PRGRP1"), 20, i, 9) = -0.5 * i;
    });
    run();
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(graphs[0].BottomMax, 0);
    EXPECT_GT(graphs[0].LeftMax, 0);
    // 18 groups give 16 points, and the last X is -0.5 × 16 = -8.
    EXPECT_EQ(graphs[0].Points.size(), 16u);
    EXPECT_EQ(graphs[0].Points[15].X, -8);
}

// Every code gets tables written from the zero results: one group labelled "0 +", then the total
// in row 17, with no points and no ranges. No graph is drawn for any nonzero code. Code 20 shows
// no message and leaves the sheet at top row 45.
TEST_F(CenctRun, EachErrorCodeWritesTheEmptyTablesThenScrollsAndShowsItsMessage) {
    struct Case {
        int code;
        CellRange view;  // brought into view; its first corner is what is checked
        bool atTop;      // the first corner becomes the top left cell
        QString message;
    };
    const QString qMessage = QStringLiteral(
        "Error: Input model q(x,n) value(s) outside the range of 0 and "
        "1\ror\rvalues are missing.");
    const Case cases[] = {
        {1, kOpenAgeGroupRow, false,
         QStringLiteral("Error: Open age group must have a value between 65+ and 85+.")},
        {2, kMortalityInputRow, false,
         QStringLiteral("Error: Invalid or blank entry when choosing input from model life table "
                        "or intercensal deaths.")},
        {3, kSexRow, false, QStringLiteral("Error: Invalid or blank entry for selected gender.")},
        {4, kPatternRow, false,
         QStringLiteral("Error: Invalid or blank entry for selected model life table pattern.")},
        {5, kModelValueAndColumn, false,
         QStringLiteral(
             "Error: Invalid or blank entry for selected model life table column name.")},
        {6, kUserModelFrom65, false,
         QStringLiteral("Error: Input user defined model must be consistent with an open age "
                        "group within the range of 65+ and 85+.  Remember that the open age "
                        "group for model q(x,n) are not entered.")},
        {7, kEnumerationMonths, false,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {8, kModelChoicesDown, true,
         QStringLiteral("Error: The input for the model life table produced a life table with a "
                        "life expectancy outside the range of 20 and 80 years.")},
        {9, kEnumerationDates, false,
         QStringLiteral(
             "Error: The year of the first enumeration cannot be greater than the second year.")},
        {10, kUserModelDown, true, qMessage},
        {11, kModelChoices, false,
         QStringLiteral("Error: Interpolation limit exceeded while attempting to set level of "
                        "model pattern to match  .35on table.")},
        {12, kModelValueToAge, false,
         QStringLiteral("Error: The selected age is outside the range of the model life table.")},
        {13, kModelValueToAge, false,
         QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {14, kModelValueToAge, false,
         QStringLiteral("Error: When selecting ages 2, 3 or 4, only l(x) may be selected, not "
                        "m(x,n), q(x,n) or e(x).")},
        {15, kEnumerationDates, false, test::kLaterEnumeration},
        {16, kPopulations, true, test::kPositivePopulation},
        {17, kPopulations, true,
         QStringLiteral("Error: Intercensal deaths cannot be negative, and the deaths of the last "
                        "two age groups together must be greater than zero.")},
        {18, kPopulations, true,
         QStringLiteral("Error: The regression gives no estimate of completeness for at least "
                        "one range of ages.  Please check the populations and deaths.")},
        {19, kResultsInView, true,
         QStringLiteral("Warning: The points of the regression lie too close together to be "
                        "plotted, so no regression graph is drawn.")},
        {20, {-1, -1, -1, -1}, false, QString()},
    };
    // Code 11's message carries the model value as Str gives it, hence the " .35" inside it.
    ws->SS.SetText(kModelValue, QStringLiteral("0.35"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // The lambda captures the case by reference. It is replaced in every iteration before
        // run(), so it never outlives its case.
        lib.script("CENCT", [&k](test::CallArgs& a) { a.integer("IERROR") = k.code; });
        ws->SS.SetTopRow(45);
        ws->SS.SetLeftCol(20);
        test::ViewAtMessage boxes(*ws);
        run();
        // The tables from the library's zeros: one open group at age 0 and a total row.
        EXPECT_EQ(ws->SS.Text(15, 8), QStringLiteral("       0 +"));
        EXPECT_EQ(ws->SS.DisplayText(15, 9), QStringLiteral("0."));
        EXPECT_EQ(ws->SS.DisplayText(15, 13), QStringLiteral("0.00000"));
        EXPECT_EQ(ws->SS.Text(16, 8), QString());
        EXPECT_EQ(ws->SS.Text(17, 8), QStringLiteral("     Total"));
        EXPECT_EQ(ws->SS.Value(17, 11), 0);
        EXPECT_EQ(ws->SS.Text(15, 15), QString());
        EXPECT_EQ(ws->SS.Text(16, 19), QString());
        EXPECT_TRUE(graphs.empty());
        if (k.view.Row1 < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            EXPECT_EQ(ws->SS.TopRow(), 45);
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{k.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // An atTop case puts the range's first corner at the top. The others only need it within
        // ten rows of the top row.
        if (k.atTop) {
            EXPECT_EQ(boxes.tops[0], k.view.Row1);
        } else {
            const int row = k.view.Row1;
            EXPECT_TRUE(boxes.tops[0] <= row && row <= boxes.tops[0] + 10) << boxes.tops[0];
        }
        EXPECT_LE(boxes.lefts[0], k.view.Col1);
    }
}

TEST_F(CenctRun, ANoMonthHeadingShowsFourBlanksAndTheYear) {
    // A blank template has no month and no open group, so MONTH1 is -1 and NVAL is 0. Its headings
    // show four blanks before the year.
    ws = test::TemplateWorksheet(4);
    ws->SS.SetText(cenct::kYear1, QStringLiteral("1990"));
    ws->SS.SetText(cenct::kYear2, QStringLiteral("2000"));
    lib.script("CENCT", [](test::CallArgs& a) { a.integer("IERROR") = 7; });
    run();
    EXPECT_EQ(call().arg("MONTH1").integer, -1);
    EXPECT_EQ(call().arg("NVAL").integer, 0);
    EXPECT_EQ(ws->SS.Text(14, 9), QStringLiteral("    1990"));
    EXPECT_EQ(ws->SS.Text(14, 10), QStringLiteral("    2000"));
}

TEST_F(CenctRun, AYearBeyondAWholeNumberIsReportedByTheRunCommand) {
    // 3e9 is beyond a 32-bit integer. The run command reports it with its own error number, before
    // any library call and with the sheet unchanged.
    ws->SS.SetText(cenct::kYear1, QStringLiteral("3e9"));
    const auto before = test::AllTexts(*ws);
    run();
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_EQ(test::AllTexts(*ws), before);
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 6 ")));
}

}  // namespace cenct_run_tests
}  // namespace
}  // namespace kalv::app
