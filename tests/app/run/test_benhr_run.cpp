// The BENHR run on a worksheet laid out by the BENHR template and filled in as a user would, with
// the recording stand-in for the library: what reaches the library, the program's own check of
// the populations, the results written back whatever the code, and the scroll and message of
// each code.
#include <gtest/gtest.h>

#include <cmath>

#include "applications/benhr_layout.h"
#include "fake_kalvlib4.h"
#include "population_run_support.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using test::Choose;
using test::FakeLibrary;
using test::RunEnvironment;

// Populations of group i in the first and second census, deaths between them.
double pop1(int i) { return 120000.0 - 6000.0 * i; }
// For every group from 1 to 18 both censuses stay positive (pop1(18) = 12000, pop2(18) = 23000)
// and the second is larger (by 20000 − 500i), so the program's own population check passes unless
// a case empties, zeroes or replaces a cell; deaths run from 1100 to 2800.
double pop2(int i) { return 140000.0 - 6500.0 * i; }
double deaths(int i) { return 1000.0 + 100.0 * i; }

struct BenhrRun : ::testing::Test {
    // The body runs after env and lib are built, in member order, so the application, program
    // folder and recording library are in place before the template worksheet is laid out and
    // typed into.
    BenhrRun() { ws = worksheet(QStringLiteral("75+")); }

    // A worksheet with its title, dates and all eighteen rows typed, open at `oag` (none when
    // empty).
    std::unique_ptr<Worksheet> worksheet(const QString& oag) {
        auto w = test::TemplateWorksheet(1);
        w->SS.SetText(benhr::kTitle, QStringLiteral("Test census"));
        // With an empty `oag` the cell keeps what the template left, which the runs treat as no
        // open age group: NVAL 0 and no population check.
        if (!oag.isEmpty()) Choose(*w, benhr::kOpenAgeGroup, oag);
        // The two months reach the library by their place in the year: March as MONTH1 3,
        // September as MONTH2 9.
        Choose(*w, benhr::kMonth1, QStringLiteral("March"));
        Choose(*w, benhr::kMonth2, QStringLiteral("September"));
        // Years are set as plain text rather than typed, so a case can put any text there, even
        // one that is not a number.
        w->SS.SetText(benhr::kYear1, QStringLiteral("1980"));
        w->SS.SetText(benhr::kYear2, QStringLiteral("1990"));
        for (int i = 1; i <= 18; ++i) {
            // Group i lands on kData.Row1 − 1 + i; the cases below read group 1 (0-5) at row 12,
            // group 16 (75+) at row 27 and group 18 (85+) at row 29, with the first census in
            // column 1, the second in 2 and deaths in 3.
            const int row = benhr::kData.Row1 - 1 + i;
            w->SS.SetText(row, benhr::kPopulation1.Col1, QString::number(pop1(i)));
            w->SS.SetText(row, benhr::kPopulation2.Col1, QString::number(pop2(i)));
            w->SS.SetText(row, benhr::kDeaths.Col1, QString::number(deaths(i)));
        }
        return w;
    }
    void run() { RunWorksheetCommand(*ws); }
    // The most recent recorded call, so a test that runs twice checks only its second run.
    const test::RecordedCall& call() const { return lib.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
};

TEST_F(BenhrRun, PassesTheTitleDatesAndAllEighteenRows) {
    run();
    // One library object is created, called once and released, in that order.
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "BENHR", "release"}));
    const test::RecordedCall& c = call();
    // The title reaches the library padded with 80 spaces: 11 characters of "Test census" then 80
    // blanks.
    EXPECT_EQ(c.arg("LABEL").text, u"Test census" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("MONTH1").integer, 3);
    EXPECT_EQ(c.arg("MONTH2").integer, 9);
    EXPECT_EQ(c.arg("IYEAR1").integer, 1980);
    EXPECT_EQ(c.arg("IYEAR2").integer, 1990);
    // 75+ is group 16: the groups 60+, 70+, 75+ and 85+ give NVAL 13, 15, 16 and 18, one group per
    // five years.
    EXPECT_EQ(c.arg("NVAL").integer, 16);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    // Rows below the open age group are passed as they stand.
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(c.element("POP1", i), pop1(i)) << i;
        EXPECT_EQ(c.element("POP2", i), pop2(i)) << i;
        EXPECT_EQ(c.element("DEATHS", i), deaths(i)) << i;
    }
    // Each output array goes as one dimension with lower bound 1 and holds only zeros on the way
    // in.
    for (const char* out : {"R", "AM", "COMP", "ADJM", "E0", "OUTDAT"}) {
        ASSERT_EQ(c.arg(out).bounds.size(), 1u) << out;
        EXPECT_EQ(c.arg(out).bounds[0].lLbound, 1) << out;
        for (double v : c.arg(out).reals) EXPECT_EQ(v, 0) << out;
    }
    EXPECT_EQ(c.arg("OUTDAT").bounds[0].cElements, 6u);
    // The report the library leaves in the program folder becomes the worksheet's output text.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake BENHR\n"));
}

TEST_F(BenhrRun, OpenAgeGroupAndYearsAsTheLibraryTakesThem) {
    struct Case {
        const char* oag;  // "" for none chosen
        const char* year1;
        const char* year2;
        int nval, iyear1, iyear2;
    };
    const Case cases[] = {
        {"60+", "1980", "1990", 13, 1980, 1990},
        {"85+", "1980", "1990", 18, 1980, 1990},
        {"", "1980", "1990", 0, 1980, 1990},
        {"70+", "1980.5", "1991.5", 15, 1980, 1992},
        {"70+", "", "abc", 15, 0, 0},
        {"70+", " 19 81x", "-3", 15, 1981, -3},
    };
    // Each case lays out a fresh worksheet, so the open age group and years of one case never
    // carry into the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.oag) + " " + k.year1 + " " + k.year2);
        ws = worksheet(QString::fromLatin1(k.oag));
        ws->SS.SetText(benhr::kYear1, QString::fromLatin1(k.year1));
        ws->SS.SetText(benhr::kYear2, QString::fromLatin1(k.year2));
        // Emptied so that the size check and call() see only this case's run.
        lib.log.calls.clear();
        run();
        // Exactly one call, even for empty or non-numeric years: the run command lets them through
        // and leaves the year checks to the library.
        ASSERT_EQ(lib.log.calls.size(), 1u);
        EXPECT_EQ(call().arg("NVAL").integer, k.nval);
        EXPECT_EQ(call().arg("IYEAR1").integer, k.iyear1);
        EXPECT_EQ(call().arg("IYEAR2").integer, k.iyear2);
    }
}

TEST_F(BenhrRun, PopulationNotAboveZeroUpToTheOpenGroupStopsBeforeTheLibrary) {
    struct Case {
        const char* what;
        const char* oag;
        int row, col;
        const char* text;
        bool stops;
    };
    const Case cases[] = {
        {"first census of 0-5 empty", "75+", 12, 1, "", true},
        {"second census of the open group zero", "75+", 27, 2, "0", true},
        {"a negative population", "60+", 20, 1, "-100", true},
        {"text in a population cell", "85+", 29, 2, "many", true},
        {"below the open group", "75+", 28, 1, "", false},
        {"deaths are not checked", "75+", 15, 3, "", false},
        {"no open age group: nothing is checked", "", 12, 1, "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ws = worksheet(QString::fromLatin1(k.oag));
        ws->SS.SetText(k.row, k.col, QString::fromLatin1(k.text));
        // Scrolled far below the table, so the check on boxes.tops shows that the run scrolls back
        // to the populations before its message.
        ws->SS.SetTopRow(40);
        const auto before = test::AllTexts(*ws);
        test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        // Where the check passes, the library is reached: create, BENHR and release make three
        // events.
        if (!k.stops) {
            EXPECT_EQ(lib.log.events.size(), 3u);
            continue;
        }
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_EQ(test::AllTexts(*ws), before);
        // "75+" chopped of its last character gives "75"; the message adds the "+" back after two
        // spaces.
        const QString age = QString::fromLatin1(k.oag).chopped(1);
        EXPECT_EQ(
            boxes.prompts,
            std::vector<QString>{QStringLiteral("Error: For age groups 0 through  ") + age +
                                 QStringLiteral("+,  all population values must be greater than "
                                                "zero and have no missing values.")});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // At the message the top row is 10 or less, so the first rows of the table are in view.
        EXPECT_LE(boxes.tops[0], 10);
    }
}

// The fake answers with values that tell their place: element i of R is 0.01 + i / 1e6 and so
// on, with halves where the rounding shows.
void answerWithResults(FakeLibrary& lib, int code) {
    lib.script("BENHR", [code](test::CallArgs& a) {
        for (int i = 1; i <= 18; ++i) {
            // Group 2 gets 0.012347, which the worksheet rounds to 0.01235 in row 13.
            a.reals("R")[i - 1] = 0.012345 + i * 1e-6;
            a.reals("AM")[i - 1] = 0.0023456;
            a.reals("COMP")[i - 1] = 0.9125;  // halves go to the even neighbour: 0.912
            a.reals("ADJM")[i - 1] = 0.0021;
            // The open group 75+ (group 16) gets 60.25 − 16 = 44.25, shown as 44.2.
            a.reals("E0")[i - 1] = 60.25 - i;  // 59.2, 58.2, ...
        }
        // From the asserts below: elements 1, 2, 4 and 3 fill the totals of columns 1, 2, 3 and 5,
        // element 5 (8.2804) the open-age note as "8.28" and element 6 (0.9874) the median note as
        // " .987".
        const double outdat[6] = {1045638.4, 1295225.6, 0.0203945, 117761.2, 8.2804, 0.9874};
        for (int j = 0; j < 6; ++j) a.reals("OUTDAT")[j] = outdat[j];
        a.integer("IERROR") = code;
    });
}

TEST_F(BenhrRun, WritesTheRoundedResultsTotalsAndFootnotes) {
    answerWithResults(lib, 0);
    run();
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(ws->SS.Text(6, 5),
              QStringLiteral("          Estimated completeness of death registration and"));
    EXPECT_EQ(ws->SS.Text(11, 7), QStringLiteral("   registration"));
    EXPECT_EQ(ws->SS.Value(13, 5), 0.01235);  // 0.012347
    EXPECT_EQ(ws->SS.Value(13, 6), 0.00235);
    EXPECT_EQ(ws->SS.Value(13, 7), 0.912);
    EXPECT_EQ(ws->SS.Value(13, 8), 0.0021);
    EXPECT_EQ(ws->SS.Value(13, 9), 58.2);
    EXPECT_EQ(ws->SS.DisplayText(13, 5), QStringLiteral("0.01235"));
    EXPECT_EQ(ws->SS.DisplayText(13, 9), QStringLiteral("58.2"));
    // Not shown: completeness and e(x) of the first group, completeness of the open group 75+.
    const QString dots = QStringLiteral("           ...");
    EXPECT_EQ(ws->SS.Text(12, 7), dots);
    EXPECT_EQ(ws->SS.Text(12, 9), dots);
    EXPECT_EQ(ws->SS.Text(27, 7), dots);
    EXPECT_EQ(ws->SS.Value(27, 9), 44.2);
    // Rows 28 and 29, groups 17 and 18 below 75+, get no results.
    EXPECT_EQ(ws->SS.Text(28, 5), QString());
    EXPECT_EQ(ws->SS.Text(29, 9), QString());
    // Totals unrounded, shown in their columns' formats.
    EXPECT_EQ(ws->SS.Text(benhr::kTotalsRow, 0), QStringLiteral("Total"));
    EXPECT_EQ(ws->SS.Value(benhr::kTotalsRow, 1), 1045638.4);
    EXPECT_EQ(ws->SS.Value(benhr::kTotalsRow, 2), 1295225.6);
    EXPECT_EQ(ws->SS.Value(benhr::kTotalsRow, 3), 117761.2);
    EXPECT_EQ(ws->SS.Value(benhr::kTotalsRow, 5), 0.0203945);
    // The total keeps its full value, 0.0203945; only its display takes column 5's five decimals,
    // 0.02039.
    EXPECT_EQ(ws->SS.DisplayText(benhr::kTotalsRow, 5), QStringLiteral("0.02039"));
    EXPECT_EQ(ws->SS.Text(benhr::kOpenAgeNote),
              QStringLiteral("(1) For calculation purposes, e(75) assumed equal to  8.28"));
    EXPECT_EQ(ws->SS.Text(benhr::kMedianNote),
              QStringLiteral("(2) Based on median completeness of  .987"));
    // Lines drawn, the cursor parked.
    EXPECT_EQ(ws->SS.Edges(9, 5).Left, 1);
    EXPECT_EQ(ws->SS.Edges(11, 7).Bottom, 1);
    EXPECT_EQ(ws->SS.Edges(10, 8).Right, 1);
    // After the run the cursor sits at row 0, column 1.
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);
}

TEST_F(BenhrRun, ASecondRunWithAnEarlierOpenGroupEmptiesTheRowsBelowIt) {
    answerWithResults(lib, 0);
    run();
    // Only the worksheet's choice changes; the first run's results in columns 5 to 9 of rows 25 to
    // 29 are still there when the second run starts.
    Choose(*ws, benhr::kOpenAgeGroup, QStringLiteral("60+"));
    for (int i = 1; i <= 13; ++i) {
        const int row = benhr::kData.Row1 - 1 + i;
        ws->SS.SetText(row, benhr::kPopulation1.Col1, QString::number(pop1(i)));
        ws->SS.SetText(row, benhr::kPopulation2.Col1, QString::number(pop2(i)));
    }
    run();
    // 60+ is group 13, so only thirteen groups are taken as results.
    EXPECT_EQ(call().arg("NVAL").integer, 13);
    EXPECT_EQ(ws->SS.Text(24, 7), QStringLiteral("           ..."));
    // The new open group, group 13 in row 24, gets 60.25 − 13 = 47.25, shown as 47.2.
    EXPECT_EQ(ws->SS.Value(24, 9), 47.2);
    // Rows 25 to 29 lost the first run's results even though the library answers with all eighteen
    // groups.
    for (int r = 25; r <= 29; ++r)
        for (int c = 5; c <= 9; ++c) EXPECT_EQ(ws->SS.Text(r, c), QString()) << r << "," << c;
    EXPECT_EQ(ws->SS.Text(benhr::kOpenAgeNote),
              QStringLiteral("(1) For calculation purposes, e(60) assumed equal to  8.28"));
}

TEST_F(BenhrRun, EachErrorCodeWritesZerosThenScrollsToItsInputAndShowsItsMessage) {
    struct Case {
        int code;
        int row;  // the first row of the range, in view at the message
        QString message;
    };
    const Case cases[] = {
        {1, benhr::kOpenAgeGroupRow.Row1,
         QStringLiteral("Error: Open age group must have a value between 60+ and 85+.")},
        {2, benhr::kEnumerationMonths.Row1,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {3, benhr::kEnumerationDates.Row1,
         QStringLiteral("Error: The year of the first enumeration cannot be greater than the "
                        "second year.")},
        {4, benhr::kEnumerationDates.Row1, test::kLaterEnumeration},
        {5, benhr::kPopulations.Row1, test::kPositivePopulation},
        {6, benhr::kPopulations.Row1,
         QStringLiteral("Error: Deaths cannot be negative, and the deaths of the final open age "
                        "group must be greater than zero.")},
        {7, benhr::kPopulations.Row1,
         QStringLiteral("Error: The numbers of persons implied by the growth rates and the deaths "
                        "cannot be computed.  Please check the populations and deaths.")},
        {8, -1, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // This script replaces the one that wrote values, so the output arrays come back as the
        // zeros they went in with, and only IERROR differs.
        lib.script("BENHR", [&k](test::CallArgs& a) { a.integer("IERROR") = k.code; });
        ws->SS.SetTopRow(40);
        test::ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "BENHR", "release"}));
        // The arrays as the library left them: zeros in the formats of their columns.
        EXPECT_EQ(ws->SS.DisplayText(14, 5), QStringLiteral("0.00000"));
        EXPECT_EQ(ws->SS.DisplayText(14, 9), QStringLiteral("0.0"));
        EXPECT_EQ(ws->SS.Text(benhr::kMedianNote),
                  QStringLiteral("(2) Based on median completeness of  0"));
        // Code 8 writes the zeros but shows no message and does not scroll.
        if (k.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{k.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // The input range's first row lies within the top row and the ten rows below it.
        EXPECT_TRUE(boxes.tops[0] <= k.row && k.row <= boxes.tops[0] + 10) << boxes.tops[0];
    }
}

TEST_F(BenhrRun, NoOpenAgeGroupKeepsTheHeadingAboveTheTable) {
    ws = worksheet(QString());
    // Code 1 is the open-age message; with no open group NVAL is 0, and the zeroed OUTDAT gives
    // the "e(-1) ... 0" note.
    lib.script("BENHR", [](test::CallArgs& a) { a.integer("IERROR") = 1; });
    run();
    EXPECT_EQ(call().arg("NVAL").integer, 0);
    EXPECT_EQ(ws->SS.Text(11, 7), QStringLiteral("   registration"));
    EXPECT_EQ(ws->SS.Text(12, 7), QStringLiteral("           ..."));
    // No rows of results are written below row 12, whose dots and the headings above still stand.
    for (int r = 13; r <= 29; ++r) EXPECT_EQ(ws->SS.Text(r, 5), QString()) << r;
    EXPECT_EQ(ws->SS.Text(benhr::kOpenAgeNote),
              QStringLiteral("(1) For calculation purposes, e(-1) assumed equal to  0"));
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{
                  QStringLiteral("Error: Open age group must have a value between 60+ and 85+.")});
}

TEST_F(BenhrRun, AYearBeyondAWholeNumberIsReportedByTheRunCommand) {
    // Unlike "1980.5", which is rounded, 1e12 makes the run command itself fail before any library
    // object is made.
    ws->SS.SetText(benhr::kYear2, QStringLiteral("1e12"));
    const auto before = test::AllTexts(*ws);
    run();
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_EQ(test::AllTexts(*ws), before);
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_TRUE(env.boxes.prompts()[0].startsWith(
        QStringLiteral("Error handler was activated when clicking toolbar,")));
    // The message is the run command's general error text with its error number, not one of the
    // BENHR messages.
    EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 6 ")));
}

}  // namespace
}  // namespace kalv::app
