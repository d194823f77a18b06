// The PROJCT run on a worksheet laid out by the PROJCT template and filled in as a user would,
// with the recording stand-in for the library: the five assumption series built from the
// periods, the program's own migration check, the base-year summary and its warnings, the year
// selector and the base-year tables, the results kept with the worksheet, and the scroll and
// messages of each code.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "applications/projct_layout.h"
#include "applications/projection_results.h"
#include "fake_kalvlib4.h"
#include "population_run_support.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "program/globals.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

// Tests drive the PROJCT run through RunWorksheetCommand on a worksheet filled by the fixture's
// worksheet(), with the fake library scripted to answer "PROJCT" through answerProjection or
// answerStop. After each run they check three things: the arguments the library received, read
// from the last recorded call; the cells, selector fill and kept results written back; and the
// message boxes with the view position at each one. A test that changes inputs either rebuilds ws
// or edits cells before calling run(). It replaces the script before run() when it needs another
// answer. call() always reads the newest call in the log.
constexpr CellRange kBase = projct::kBasePopulation;
constexpr CellRange kMigration = projct::kMigrationPattern;
constexpr CellRange kFertility = projct::kFertilityPatterns;

using kalv::test::Choose;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;

// Male base population falls 30000 per group: group 1 is 570000 and group 18 is 60000, so all 18
// groups stay positive and each differs from the others.
double popm(int g) { return 600000.0 - 30000.0 * g; }
double popf(int g) { return 590000.0 - 29000.0 * g; }
// Seven age-specific fertility rates for each of the two pattern columns. The two patterns differ,
// so the initial and final fertility patterns are not the same.
constexpr std::array<double, 7> kAsfr1 = {0.120, 0.260, 0.250, 0.200, 0.140, 0.060, 0.010};
constexpr std::array<double, 7> kAsfr2 = {0.090, 0.220, 0.210, 0.160, 0.100, 0.040, 0.008};

// What the fake library leaves in PRJOUT: a value that tells its row, sex and year.
double projected(int r, int s, int k) { return 100000.0 * k + 10.0 * r + s; }

// The fake library's answer: the summary, the kept years and the tables.
void answerProjection(kalv::test::CallArgs& a, std::vector<std::int32_t> years,
                      std::int32_t code = 0) {
    // Each of the 50 summary entries is 100*i + 0.125, so a cell shows which entry it came from:
    // entry 1 is 100.125 and entry 21, the base-year total, is 2100.125.
    std::span<double> datout = a.reals("DATOUT");
    for (int i = 1; i <= 50; ++i) datout[std::size_t(i - 1)] = 100.0 * i + 0.125;
    std::span<std::int32_t> iprjyr = a.integers("IPRJYR");
    // Zeroing first leaves every entry past the given years at 0, which the selector and kept
    // results read as no year.
    std::fill(iprjyr.begin(), iprjyr.end(), 0);
    for (std::size_t k = 0; k < years.size(); ++k) iprjyr[k] = years[k];
    std::span<double> prjout = a.reals("PRJOUT");
    // PRJOUT is laid out as 132 rows by 3 sexes by kept years, with the row varying fastest. For
    // example r=1, s=1, k=2 lands at index 396 and holds 200011.
    for (int k = 1; k <= int(years.size()); ++k)
        for (int s = 1; s <= 3; ++s)
            for (int r = 1; r <= 132; ++r)
                prjout[std::size_t((r - 1) + 132 * ((s - 1) + 3 * (k - 1)))] = projected(r, s, k);
    // The code is set last. Nonzero codes given here, such as 19 to 22, come with kept years and
    // tables, unlike answerStop.
    a.integer("IERROR") = code;
}

// The library stops early: it clears the kept years and returns the code.
void answerStop(kalv::test::CallArgs& a, std::int32_t code) {
    // DATOUT and PRJOUT are left untouched, so they keep whatever values were passed in.
    std::span<std::int32_t> iprjyr = a.integers("IPRJYR");
    std::fill(iprjyr.begin(), iprjyr.end(), 0);
    a.integer("IERROR") = code;
}

// Every test starts from a worksheet with open group 80+ and end year 2012, and from a library
// that keeps the years 2000, 2005 and 2010.
struct ProjctRun : ::testing::Test {
    ProjctRun() {
        ws = worksheet(QStringLiteral("80+"), QStringLiteral("2012"));
        lib.script("PROJCT", [](kalv::test::CallArgs& a) {
            answerProjection(a, {2000, 2005, 2010});
        });
    }

    // Fills the inputs a user would enter. These are the title, a base date of 1 July 2000, the
    // end year and a display step of 5. Then come the open group, a sex ratio of 1.05 and the
    // Coale-Demeny West family. Last are the 18 base and migration groups, both ASFR patterns, and
    // the initial and final rows of the five period series.
    std::unique_ptr<Worksheet> worksheet(const QString& oag, const QString& endYear) {
        auto w = kalv::test::TemplateWorksheet(14);
        w->SS.SetText(projct::kTitle, QStringLiteral("Test projection"));
        w->SS.SetText(projct::kBaseYear, QStringLiteral("2000"));
        Choose(*w, projct::kBaseMonth, QStringLiteral("July"));
        w->SS.SetText(projct::kBaseDay, QStringLiteral("1"));
        w->SS.SetText(projct::kEndYear, endYear);
        w->SS.SetText(projct::kDisplayEvery, QStringLiteral("5"));
        Choose(*w, projct::kOpenAgeGroup, oag);
        w->SS.SetText(projct::kSexRatioAtBirth, QStringLiteral("1.05"));
        Choose(*w, projct::kFamily, QStringLiteral("Coale-Demeny West"));
        for (int g = 1; g <= 18; ++g) {
            const int base = projct::kFirstBaseRow + g - 1;
            const int migration = projct::kFirstMigrationRow + g - 1;
            w->SS.SetText(base, kBase.Col1, QString::number(popm(g)));
            w->SS.SetText(base, kBase.Col2, QString::number(popf(g)));
            // Migration pattern values run from 1 to 5, all whole numbers of at least 1. Over 18
            // groups they add to 54, the total the summary test expects.
            w->SS.SetText(migration, kMigration.Col1, QString::number(g % 5 + 1));
            w->SS.SetText(migration, kMigration.Col2, QString::number(g % 4 + 1));
        }
        for (int i = 0; i < 7; ++i) {
            const int row = kFertility.Row1 + i;
            w->SS.SetText(row, kFertility.Col1, QString::number(kAsfr1[std::size_t(i)]));
            w->SS.SetText(row, kFertility.Col2, QString::number(kAsfr2[std::size_t(i)]));
        }
        // Column order from kTfrColumn: TFR, male e(0), female e(0), male net migrants, female net
        // migrants, matching the series pairs checked in PassesEveryInputInOneCall.
        const char* initial[] = {"5.2", "58", "61.5", "-4000", "-3000"};
        const char* final[] = {"4.14", "64", "68", "-2000", "-1500"};
        for (int c = 0; c < 5; ++c) {
            w->SS.SetText(projct::kInitialRow, projct::kTfrColumn + c,
                          QString::fromLatin1(initial[c]));
            w->SS.SetText(projct::kFinalRow, projct::kTfrColumn + c, QString::fromLatin1(final[c]));
        }
        return w;
    }
    // Goes through the same command the program uses, so checks made before the library is called
    // are exercised too.
    void run() { RunWorksheetCommand(*ws); }
    const kalv::test::RecordedCall& call() const { return lib.log.lastCall(); }
    // i counts from 1 like the library's arrays: year(s, 101) reads the final-period entry.
    std::int32_t year(const char* series, int i) const {
        return call().arg(series).integers[std::size_t(i - 1)];
    }

    // Records the message boxes shown during a run; tests clear env.boxes.shown before a run to
    // see only its prompts.
    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
};

TEST_F(ProjctRun, PassesEveryInputInOneCall) {
    run();
    // One library instance is created and released around the single PROJCT call.
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "PROJCT", "release"}));
    const kalv::test::RecordedCall& c = call();
    // The title is passed followed by 80 blanks.
    EXPECT_EQ(c.arg("LABEL").text, u"Test projection" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("IDAY").integer, 1);
    EXPECT_EQ(c.arg("MONTH").integer, 7);
    EXPECT_EQ(c.arg("IYEAR1").integer, 2000);
    EXPECT_EQ(c.arg("IYEAR2").integer, 2012);
    // The open age group "80+" arrives as 80.
    EXPECT_EQ(c.arg("NFIN").integer, 80);
    EXPECT_EQ(c.arg("SRB").real, 1.05);
    // Coale-Demeny West is passed as family 6; a user-defined model is passed as 0.
    EXPECT_EQ(c.arg("NREG").integer, 6);
    EXPECT_EQ(c.arg("IDISPL").integer, 5);
    EXPECT_EQ(c.arg("LBLAVE").text, u"");
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    EXPECT_EQ(c.arg("IERROR").integer, 0);
    for (int g = 1; g <= 18; ++g) {
        EXPECT_EQ(c.element("POPM", g), popm(g)) << g;
        EXPECT_EQ(c.element("POPF", g), popf(g)) << g;
        EXPECT_EQ(c.element("DMIGRM", g), g % 5 + 1) << g;
        EXPECT_EQ(c.element("DMIGRF", g), g % 4 + 1) << g;
    }
    // Entries past the 18 entered groups stay zero.
    for (int g = 19; g <= 21; ++g) EXPECT_EQ(c.element("POPM", g), 0) << g;
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(c.element("ASFR1", i), kAsfr1[std::size_t(i - 1)]);
        EXPECT_EQ(c.element("ASFR2", i), kAsfr2[std::size_t(i - 1)]);
    }
    // With a model family chosen, the user-defined pattern arrays are all zero.
    for (double v : c.arg("AVEM").reals) EXPECT_EQ(v, 0);
    for (double v : c.arg("AVEF").reals) EXPECT_EQ(v, 0);

    // Entry 1 the initial period, entry 101 the final one; nothing between.
    const struct {
        const char* years;
        const char* values;
        double initial, final;
    } series[] = {{"IYEART", "TFR", 5.2, 4.14},
                  {"IYEARM", "EZEROM", 58, 64},
                  {"IYEARF", "EZEROF", 61.5, 68},
                  {"IYRMM", "AMIGRM", -4000, -2000},
                  {"IYRMF", "AMIGRF", -3000, -1500}};
    for (const auto& s : series) {
        SCOPED_TRACE(s.years);
        EXPECT_EQ(year(s.years, 1), 2000);
        // The final period's year is the end year less one: 2012 gives 2011.
        EXPECT_EQ(year(s.years, 101), 2011);
        EXPECT_EQ(c.element(s.values, 1), s.initial);
        EXPECT_EQ(c.element(s.values, 101), s.final);
        // With no cells filled between the initial and final rows, entries 2 to 100 all carry year
        // 0.
        for (int i = 2; i <= 100; ++i) EXPECT_EQ(year(s.years, i), 0) << i;
    }
}

TEST_F(ProjctRun, UserDefinedModelIsReadOnlyForItsPattern) {
    // The pattern title and q(x,n) cells are filled while West is chosen, so the first run shows
    // they are ignored for a model family.
    ws->SS.SetText(projct::kUserModelTitle, QStringLiteral("Own pattern"));
    for (int i = 1; i <= 18; ++i) {
        const int row = projct::kUserModel.Row1 + i - 1;
        ws->SS.SetText(row, projct::kUserModel.Col1, QString::number(0.001 * i));
        ws->SS.SetText(row, projct::kUserModel.Col2, QString::number(0.0009 * i));
    }
    run();
    EXPECT_EQ(call().arg("LBLAVE").text, u"");
    EXPECT_EQ(call().element("AVEM", 1), 0);

    Choose(*ws, projct::kFamily, QStringLiteral("User-Defined Model"));
    run();
    EXPECT_EQ(call().arg("NREG").integer, 0);
    EXPECT_EQ(call().arg("LBLAVE").text, u"Own pattern" + std::u16string(80, u' '));
    // Group 18 gets 0.001*18 = 0.018; entry 19, past the 18 groups, stays 0.
    EXPECT_EQ(call().element("AVEM", 18), 0.018);
    EXPECT_EQ(call().element("AVEF", 1), 0.0009);
    EXPECT_EQ(call().element("AVEM", 19), 0);
}

// The library derives e(0) from a user-defined pattern alone: for a model family the cells stay
// empty, also after a run with a pattern whose values the library still holds.
TEST_F(ProjctRun, DerivedLifeExpectancyOnlyForAUserDefinedPattern) {
    struct Case {
        const char* family;
        QString male, female;
    };
    // West following a user-defined run checks that the derived e(0) cells are emptied rather than
    // kept from the earlier run.
    const Case cases[] = {
        {"User-Defined Model", QStringLiteral("2200.12000"), QStringLiteral("2300.12000")},
        {"Coale-Demeny West", QString(), QString()},
        {"Orvanta Latin American", QString(), QString()},
        {"User-Defined Model", QStringLiteral("2200.12000"), QStringLiteral("2300.12000")},
        {"Coale-Demeny South", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Choose(*ws, projct::kFamily, QString::fromLatin1(c.family));
        run();
        // Row 39 column 0 keeps its label in every case; only columns 1 and 2 change.
        EXPECT_EQ(ws->SS.Text(39, 0), QStringLiteral("Derived e(0)"));
        EXPECT_EQ(ws->SS.DisplayText(39, 1), c.male);
        EXPECT_EQ(ws->SS.DisplayText(39, 2), c.female);
    }
    // Two decimals, the half to the even neighbour.
    Choose(*ws, projct::kFamily, QStringLiteral("User-Defined Model"));
    run();
    // The cell value has two decimals even though the display shows five.
    EXPECT_EQ(ws->SS.Value(39, 1), 2200.12);
    EXPECT_EQ(ws->SS.Value(39, 2), 2300.12);
}

TEST_F(ProjctRun, PeriodsBetweenTheInitialAndFinalOne) {
    // Row r holds the period that starts in 2000 + r - 13: row 14 is 2001, row 24 is 2011.
    struct Cell {
        int row, col;
        const char* text;
    };
    struct Expect {
        const char* series;
        int i;
        std::int32_t year;
        const char* values;
        double value;
    };
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        std::vector<Expect> expects;
    };
    // Entry i holds worksheet row 12 + i, so row 14 is entry 2 with year 2001 and row 18 is entry
    // 6 with year 2005. Columns 12 to 14 are TFR and both e(0); 15 and 16 are male and female
    // migrants.
    const Case cases[] = {
        {"TFR and e(0) given between count with their years",
         {{14, 12, "5.0"}, {16, 13, "59"}, {18, 14, "63.5"}},
         {{"IYEART", 2, 2001, "TFR", 5.0},
          {"IYEARM", 4, 2003, "EZEROM", 59},
          {"IYEARF", 6, 2005, "EZEROF", 63.5}}},
        {"an entered 0 is no TFR or e(0) but zero migration",
         {{14, 12, "0"}, {14, 13, "0.0"}, {14, 15, "0"}, {14, 16, "0.00"}},
         {{"IYEART", 2, 0, "TFR", 0},
          {"IYEARM", 2, 0, "EZEROM", 0},
          {"IYRMM", 2, 2001, "AMIGRM", 0},
          {"IYRMF", 2, 2001, "AMIGRF", 0}}},
        {"migration cells without a number",
         {{15, 15, "none"}, {15, 16, "   "}, {16, 15, "x0"}, {16, 16, ""}, {17, 15, "-250"}},
         {{"IYRMM", 3, 0, "AMIGRM", 0},
          {"IYRMF", 3, 0, "AMIGRF", 0},
          {"IYRMM", 4, 2003, "AMIGRM", 0},
          {"IYRMF", 4, 0, "AMIGRF", 0},
          {"IYRMM", 5, 2004, "AMIGRM", -250}}},
        {"the final period's row and beyond are read but never passed with a year",
         {{24, 12, "4.5"}, {24, 15, "10"}, {23, 15, "20"}, {40, 13, "70"}},
         {{"IYEART", 12, 0, "TFR", 4.5},
          {"IYRMM", 12, 0, "AMIGRM", 10},
          {"IYRMM", 11, 2010, "AMIGRM", 20},
          {"IYEARM", 28, 0, "EZEROM", 70}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh worksheet per case keeps the cells typed for one case out of the next.
        ws = worksheet(QStringLiteral("80+"), QStringLiteral("2012"));
        for (const Cell& c : k.cells) ws->SS.SetText(c.row, c.col, QString::fromLatin1(c.text));
        run();
        for (const Expect& e : k.expects) {
            SCOPED_TRACE(std::string(e.series) + " " + std::to_string(e.i));
            EXPECT_EQ(year(e.series, e.i), e.year);
            EXPECT_EQ(call().element(e.values, e.i), e.value);
            // Entry 100 is never filled by any of these rows.
            EXPECT_EQ(call().element(e.values, 100), 0);
        }
    }
}

TEST_F(ProjctRun, EndYearsThatLeaveNoPeriodBetween) {
    struct Case {
        const char* endYear;
        std::int32_t iyear2, final;
    };
    // One year: the final period is the initial one, so entry 101 goes. No end year: the final
    // period's year is -1 and nothing between is passed.
    const Case cases[] = {{"2001", 2001, 0}, {"", 0, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.endYear);
        ws = worksheet(QStringLiteral("80+"), QString::fromLatin1(k.endYear));
        // A TFR and a zero migration typed for 2001 must still not be passed, since no period lies
        // between.
        ws->SS.SetText(14, 12, QStringLiteral("5"));
        ws->SS.SetText(14, 15, QStringLiteral("0"));
        run();
        EXPECT_EQ(call().arg("IYEAR2").integer, k.iyear2);
        for (const char* s : {"IYEART", "IYEARM", "IYEARF", "IYRMM", "IYRMF"}) {
            EXPECT_EQ(year(s, 1), 2000) << s;
            EXPECT_EQ(year(s, 101), k.final) << s;
            EXPECT_EQ(year(s, 2), 0) << s;
        }
    }
}

TEST_F(ProjctRun, BlankMigrationOfTheFixedPeriodsStopsBeforeTheLibrary) {
    struct Case {
        std::vector<std::pair<int, int>> blanks;
        int code;
        QString message;
    };
    const QString tail = QStringLiteral(
        " period.  No projections calculated.  If there is no migration, please enter a zero "
        "because blanks are not assumed to be zero migration.");
    // Blanks are checked in a fixed order: male initial, female initial, male final, female final.
    // The first blank found picks the code, so a case with all four blank gets 25.
    const Case cases[] = {
        {{{8, 15}, {8, 16}, {11, 15}, {11, 16}},
         25,
         QStringLiteral("Error:  Missing data for male net migrants, initial") + tail},
        {{{8, 16}, {11, 15}},
         26,
         QStringLiteral("Error:  Missing data for female net migrants, initial") + tail},
        {{{11, 15}},
         27,
         QStringLiteral("Error:  Missing data for male net migrants, final") + tail},
        {{{11, 16}},
         28,
         QStringLiteral("Error:  Missing data for female net migrants, final") + tail},
    };
    // The original entries, typed back after each case so the next case starts with only its own
    // blanks.
    const std::map<std::pair<int, int>, QString> typed = {{{8, 15}, QStringLiteral("-4000")},
                                                          {{8, 16}, QStringLiteral("-3000")},
                                                          {{11, 15}, QStringLiteral("-2000")},
                                                          {{11, 16}, QStringLiteral("-1500")}};
    // A first run leaves tables and results that the stopped runs keep.
    run();
    // Selector fill from the first run, which a stopped run must leave alone.
    const QString fill = ws->ComboFill;
    // Empty text, spaces alone and a word all count as blank migration.
    for (const char* text : {"", "  ", "none"}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(k.code) + " '" + text + "'");
            for (const auto& [r, c] : k.blanks) ws->SS.SetText(r, c, QString::fromLatin1(text));
            // Scrolling away first makes it visible whether the run scrolls to the migration
            // cells.
            ws->SS.SetTopRow(60);
            const auto before = kalv::test::AllTexts(*ws);
            kalv::test::ViewAtMessage boxes(*ws);
            // Cleared so that an empty log proves the library was not even created.
            lib.log.events.clear();
            run();
            EXPECT_TRUE(lib.log.events.empty());
            EXPECT_EQ(kalv::test::AllTexts(*ws), before);
            EXPECT_EQ(ws->ComboFill, fill);
            // Years is indexed from 1 here: Years[3] is the third kept year, 2010.
            EXPECT_EQ(ProjectionResultsOf(*ws).Years[3], 2010);
            EXPECT_EQ(boxes.prompts, std::vector<QString>{k.message});
            ASSERT_EQ(boxes.tops.size(), 1u);
            // At the message, row 4 lies within the ten rows from the top of the view and column
            // 15 is not left of it.
            EXPECT_TRUE(boxes.tops[0] <= 4 && 4 <= boxes.tops[0] + 10) << boxes.tops[0];
            EXPECT_LE(boxes.lefts[0], 15);
            // Restores the typed migration before the next case.
            for (const auto& [r, c] : k.blanks) ws->SS.SetText(r, c, typed.at({r, c}));
        }
    }
}

// The default answer keeps three years, writes the summary and tables and gives code 0, so no
// message is expected.
TEST_F(ProjctRun, WritesTheSummarySelectorAndBaseYearTables) {
    run();
    const WorksheetModel& SS = ws->SS;
    EXPECT_TRUE(env.boxes.prompts().empty());

    // Base-year summary.
    EXPECT_EQ(SS.Text(3, 6), QStringLiteral("            Base Year Population by Age and Sex"));
    EXPECT_EQ(SS.Text(4, 9), QStringLiteral(" Both Sexes"));
    EXPECT_EQ(SS.Edges(4, 9).Top, 1);
    EXPECT_EQ(SS.Edges(4, 9).Bottom, 1);
    // The summary lists DATOUT entry i in row i + 4: entry 1 in row 5, entry 17 (the open group
    // 80+) in row 21.
    EXPECT_EQ(SS.Value(5, 9), 100.125);
    EXPECT_EQ(SS.Value(21, 9), 1700.125);  // group 17, the open group 80+
    EXPECT_EQ(SS.Text(22, 9), QStringLiteral("  "));
    EXPECT_EQ(SS.Text(24, 6), QStringLiteral("     Total"));
    // The total row shows DATOUT entry 21.
    EXPECT_EQ(SS.Value(24, 9), 2100.125);
    EXPECT_EQ(SS.Text(37, 6), QStringLiteral("Given TFR"));
    EXPECT_EQ(SS.Value(37, 7), 5.2);
    EXPECT_EQ(SS.Value(37, 8), 4.14);
    // DATOUT entries 24 and 25 show under the given initial and final TFR.
    EXPECT_EQ(SS.Value(38, 7), 2400.125);
    EXPECT_EQ(SS.Value(38, 8), 2500.125);
    EXPECT_EQ(SS.Text(39, 6), QString());
    EXPECT_EQ(SS.Text(39, 0), QStringLiteral("Derived e(0)"));
    EXPECT_EQ(SS.Text(61, 6), QStringLiteral("     Total"));
    double sum = 0;
    for (int g = 1; g <= 18; ++g) sum += g % 5 + 1;
    // The migration pattern total is the plain sum of the entered pattern: 54 for this worksheet.
    EXPECT_EQ(SS.Value(61, 7), sum);
    // No proportions warning, since the pattern holds whole numbers of at least 1.
    EXPECT_EQ(SS.Text(67, 6), QString());

    // The year selector.
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;2000|#2;2005|#3;2010"));
    EXPECT_EQ(SS.Text(projct::kYearSelectorCaption), QStringLiteral("SELECT YEAR TO DISPLAY:"));
    EXPECT_EQ(SS.CellForeColor(projct::kYearSelectorCaption), 255);
    EXPECT_EQ(SS.Value(projct::kYearSelector), 2000);
    // The selector starts on the base year and is coloured as an input cell.
    EXPECT_EQ(SS.CellBackColor(projct::kYearSelector), globals().InputCellColor);

    // Single-year table: ages 0 to 80 in rows 8 to 88.
    EXPECT_EQ(SS.Text(5, 18),
              QStringLiteral("     Population by single year of age:  1  Jul 2000"));
    EXPECT_EQ(SS.Text(7, 19), QStringLiteral("       Males"));
    // Age a sits in row 8 + a, with PRJOUT row a + 1 in columns 19 to 21 for sexes 1 to 3.
    EXPECT_EQ(SS.Value(8, 18), 0);
    EXPECT_EQ(SS.Value(87, 18), 79);
    EXPECT_EQ(SS.Text(88, 18), QStringLiteral("        80+"));
    EXPECT_EQ(SS.Value(8, 19), projected(1, 1, 1));
    EXPECT_EQ(SS.Value(88, 21), projected(81, 3, 1));
    // projected(81, 3, 1) = 100000 + 810 + 3 = 100813, shown without decimals.
    EXPECT_EQ(SS.DisplayText(88, 21), QStringLiteral("100813"));

    // Five-year table: groups in rows 10 to 26, the total in row 28.
    EXPECT_EQ(SS.Text(5, 24),
              QStringLiteral("             Population in five-year age groups:  1  Jul 2000"));
    EXPECT_EQ(SS.Text(7, 27), QStringLiteral("                 Percent Distribution"));
    EXPECT_EQ(SS.Text(8, 23), QStringLiteral("      Age"));
    EXPECT_EQ(SS.Value(10, 23), 0);
    EXPECT_EQ(SS.Value(25, 23), 75);
    EXPECT_EQ(SS.Text(26, 23), QStringLiteral("        80+"));
    // The five-year table draws from PRJOUT rows 103 onward, and its open group row shows row 103
    // for sex 1. The other block of columns, from 122, is displayed with two decimals.
    EXPECT_EQ(SS.Value(26, 24), projected(103, 1, 1));
    EXPECT_EQ(SS.Value(26, 29), projected(122, 3, 1));
    EXPECT_EQ(SS.DisplayText(26, 29), QStringLiteral("101223.00"));
    EXPECT_EQ(SS.Text(27, 23), QString());
    EXPECT_EQ(SS.Text(28, 23), QStringLiteral("     Total"));
    // The total row reads PRJOUT rows 104 and 123 for these columns.
    EXPECT_EQ(SS.Value(28, 26), projected(104, 3, 1));
    EXPECT_EQ(SS.Value(28, 27), projected(123, 1, 1));
    EXPECT_EQ(SS.ColFormat(36), QStringLiteral("0.0000"));
    // The vital statistics title stays empty for the base year; it appears for a later kept year.
    EXPECT_EQ(SS.Text(5, 32), QString());

    // The tables at the top left; the worksheet changed; the results kept with it.
    EXPECT_EQ(SS.TopRow(), 1);
    // After a successful run the view is scrolled to the tables at row 1, column 18.
    EXPECT_EQ(SS.LeftCol(), 18);
    EXPECT_TRUE(ws->EditFlag);
    const ProjectionRunResults* kept = FindProjectionResults(*ws);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->OpenAge, 80);
    EXPECT_EQ(kept->DateLabel, QStringLiteral(" 1  Jul"));
    EXPECT_EQ(kept->Years[2], 2005);
    // Summary is indexed from 1 and holds DATOUT: Summary[25] is 2500.125.
    EXPECT_EQ(kept->Summary[25], 2500.125);

    // A choice in the selector shows another kept year.
    Choose(*ws, projct::kYearSelector, QStringLiteral("2005"));
    EXPECT_EQ(SS.Text(5, 18),
              QStringLiteral("     Population by single year of age:  1  Jul 2005"));
    EXPECT_EQ(SS.Value(8, 19), projected(1, 1, 2));
    // projected(125, 1, 2) = 200000 + 1250 + 1 = 201251.
    EXPECT_EQ(SS.Value(10, 32), projected(125, 1, 2));
    // The vital statistics cover the year before the chosen one up to it: 2004 to 2005.
    EXPECT_EQ(SS.Text(5, 32), QStringLiteral("         Vital Statistics Summary:  1  Jul 2004 - "
                                             " 1  Jul 2005"));
}

// The selector shows a year in the cells and with the texts the run gave the base year:
// choosing the base year again after another year leaves the worksheet as the run left it.
TEST_F(ProjctRun, TheSelectorShowsTheBaseYearAsTheRunWroteIt) {
    run();
    const std::vector<QString> afterRun = kalv::test::AllTexts(*ws);
    Choose(*ws, projct::kYearSelector, QStringLiteral("2005"));
    // Checks that showing 2005 really changed cells, so the comparison after choosing 2000 again
    // is not trivial.
    ASSERT_NE(kalv::test::AllTexts(*ws), afterRun);
    Choose(*ws, projct::kYearSelector, QStringLiteral("2000"));
    EXPECT_EQ(kalv::test::AllTexts(*ws), afterRun);
}

TEST_F(ProjctRun, OpenAgeSixtyFiveAndTheListsLength) {
    struct Case {
        const char* oag;
        std::vector<std::int32_t> years;
        // With 5-year groups from row 8, an open age a sits in row 8 + a: 65+ in row 73, 85+ in
        // row 93.
        int openRow, totalRow;  // single-year open age; five-year total
        QString fill;
    };
    std::vector<std::int32_t> full;
    QString fullList;
    // The 85+ case keeps 101 years, 2000 to 2100, the whole period up to end year 2100, so the
    // selector list carries every one.
    for (int k = 1; k <= 101; ++k) {
        full.push_back(1999 + k);
        fullList += (k == 1 ? QString() : QStringLiteral("|")) + u'#' + QString::number(k) + u';' +
                    QString::number(1999 + k);
    }
    const Case cases[] = {
        {"65+", {2000}, 73, 25, QStringLiteral("#1;2000")},
        {"85+", full, 93, 29, fullList},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.oag);
        ws = worksheet(QString::fromLatin1(k.oag), QStringLiteral("2100"));
        const std::vector<std::int32_t> years = k.years;
        // years is copied into the script so the answer does not depend on the case loop's
        // storage.
        lib.script("PROJCT", [years](kalv::test::CallArgs& a) { answerProjection(a, years); });
        run();
        EXPECT_EQ(ws->ComboFill, k.fill);
        // G is the open group's number: (73 - 8) / 5 + 1 = 14 for 65+ and 18 for 85+. The summary
        // shows it in row G + 4 and the five-year label in row G + 9, and the total sits two rows
        // below that label.
        const int G = (k.openRow - 8) / 5 + 1;
        EXPECT_EQ(ws->SS.Value(G + 4, 9), 100.0 * G + 0.125);
        EXPECT_EQ(ws->SS.Text(k.openRow, 18),
                  QStringLiteral("        ") + QString::fromLatin1(k.oag));
        EXPECT_EQ(ws->SS.Text(G + 9, 23), QStringLiteral("        ") + QString::fromLatin1(k.oag));
        EXPECT_EQ(ws->SS.Text(k.totalRow, 23), QStringLiteral("     Total"));
    }
}

TEST_F(ProjctRun, MigrationPatternProportionsWarning) {
    struct Case {
        const char* what;
        double first;   // the first group of both columns; the others as given below
        double others;  // every other group (17 groups through 80+)
        bool warns;
    };
    const Case cases[] = {
        {"absolute numbers never warn", 3, 1, false},
        {"zeros and numbers of 1 and more are absolute", 0, 2, false},
        {"proportions adding to 1 within the tolerance", 0.5, 0.5 / 16 * 1.008, false},
        {"proportions adding to more than 1.005", 0.5, 0.5 / 16 * 1.012, true},
        {"a negative entry makes proportions", -1, 0.1, true},
    };
    // Row 60 holds the 18th migration group, beyond the 17 groups through 80+. Zeroing it keeps it
    // out of the sums.
    ws->SS.SetText(60, 7, QStringLiteral("0"));
    ws->SS.SetText(60, 8, QStringLiteral("0"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (int g = 1; g <= 17; ++g) {
            // Seventeen significant digits keep the text equal to the double, so the sums match
            // within rounding noise.
            const QString text = QString::number(g == 1 ? k.first : k.others, 'g', 17);
            ws->SS.SetText(42 + g, 7, text);
            ws->SS.SetText(42 + g, 8, text);
        }
        run();
        // The total row adds the first group and the sixteen others.
        EXPECT_NEAR(ws->SS.Value(61, 7), k.first + 16 * k.others, kalv::test::kRoundingNoise);
        EXPECT_EQ(ws->SS.Text(67, 6),
                  k.warns ? QStringLiteral(" Warning: sum of proportions not 1.0") : QString());
        if (k.warns) {
            EXPECT_EQ(ws->SS.CellForeColor(67, 6), 255);
        }
    }
}

TEST_F(ProjctRun, EachCodeScrollsAndShowsItsMessages) {
    const QString noTables =
        QStringLiteral("Error: No projection tables displayed due to an error.");
    const QString unabridged = QStringLiteral(
        " sex.  Please check input q(x,n) values (if a user-defined pattern was chosen) or choose "
        "a different model life table pattern.  This error can also occur if life expectancy if "
        "much higher or lower than the user-defined pattern.  Projections were not calculated.");
    const QString ratios = QStringLiteral(
        " sex.  Please check input q(x,n) values (if a user-defined pattern was chosen).  This "
        "error seems to occur most often at the highest life expectancies.   Projections were not "
        "calculated.");
    struct Case {
        int code;
        bool tables;   // the library kept years
        int row, col;  // first corner in view at the first message; -1 the view stays
        std::vector<QString> messages;
    };
    // Codes 0 to 18 and 29 to 33 come with no kept years and codes 19 to 22 with tables. A row of
    // -1 means the view must stay where the test left it.
    const Case cases[] = {
        {0, false, -1, -1, {noTables}},
        {1,
         false,
         9,
         0,
         {QStringLiteral("Error: Input data must be consistent with an open age group within the "
                         "range of 65+ and 85+.  Remember that the open age group for q(x,n) are "
                         "not entered.")}},
        {2, false, 4, 0, {QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")}},
        {3,
         false,
         5,
         0,
         {QStringLiteral("Error: Invalid or blank entry chosen for \"Day\" of the month.")}},
        {4,
         false,
         10,
         0,
         {QStringLiteral(
             "Error: The selected value for sex ratio at birth must be between 0.75 and 1.5.")}},
        {5,
         false,
         3,
         0,
         {QStringLiteral("Error: The end year of the projection cannot be less than or equal to "
                         "the base year nor can the projection perion be greater than 100 years.  "
                         "Also blank entries are not permitted.")}},
        {6,
         false,
         11,
         0,
         {QStringLiteral(
             "Error: Invalid or blank entry chosen for \"Model Life Table Pattern\".")}},
        {7,
         false,
         27,
         6,
         {QStringLiteral("Error: Inital and final \"Age Specific Fertility Rates\" must be between "
                         "0 and 1\ror\rvalues are missing.")}},
        {8,
         false,
         15,
         0,
         {QStringLiteral("Error: User-defined model q(x,n) values require at least 14 "
                         "consecutive values (through age group 60-65).")}},
        {9,
         false,
         15,
         0,
         {QStringLiteral("Error: Input model q(x,n) value(s) outside the range of 0 and 1\ror\r"
                         "values are missing.")}},
        {10,
         false,
         29,
         0,
         {QStringLiteral("Error: User-defined model q(x,n) value(s), for age groups 45-50 and "
                         "up, must be increasing in value compared to their previous age group.")}},
        {11,
         false,
         14,
         11,
         {QStringLiteral("Error: For each input year supplied, TFR must be greater than 0 and "
                         "less than 15.")}},
        {12,
         false,
         14,
         11,
         {QStringLiteral(
             "Error: Life expectancy at birth for males must be within 20 and 92.5 years.")}},
        {13,
         false,
         14,
         11,
         {QStringLiteral(
             "Error: Life expectancy at birth for females must be within 20 and 92.5 years.")}},
        {14,
         false,
         4,
         11,
         {QStringLiteral("Error: TFR and life expectancy at birth for males and females must be "
                         "supplied for the initial and final period.  Migration for males and "
                         "females can be set to zero.")}},
        {15,
         false,
         27,
         6,
         {QStringLiteral("Error: Derived TFR is the same for the inital and final period, but the "
                         "age specific fertility patterns are not the same.")}},
        {16,
         false,
         -1,
         -1,
         {QStringLiteral(
             "Error: Duplicate year given for life expectancy at birth, TFR or migration.")}},
        {17,
         false,
         3,
         6,
         {QStringLiteral("Error: The population for each age group must be greater than zero.")}},
        {18,
         false,
         -1,
         -1,
         {QStringLiteral("Error: Not enough disk space for document output file.")}},
        {19,
         true,
         -1,
         -1,
         {QStringLiteral("Warning: A year corresponding to a TFR value was outside the range of "
                         "the projection period.  Data for this year was ignored.")}},
        {20,
         true,
         -1,
         -1,
         {QStringLiteral("Warning: A year corresponding to a male life expectancy value was "
                         "outside the range of the projection period.  Data for this year was "
                         "ignored.")}},
        {21,
         true,
         -1,
         -1,
         {QStringLiteral("Warning: A year corresponding to a female life expectancy value was "
                         "outside the range of the projection period.  Data for this year was "
                         "ignored.")}},
        {22, true, 1, 18, {}},
        {29,
         false,
         4,
         15,
         {noTables, QStringLiteral("Error:  Population for at least one age group went negative "
                                   "in value, most likely due to large out migration.")}},
        {30,
         false,
         11,
         0,
         {noTables,
          QStringLiteral("Error: Unable to calculate model life table for the male") + unabridged}},
        {31,
         false,
         11,
         0,
         {noTables, QStringLiteral("Error: Unable to calculate model life table for the female") +
                        unabridged}},
        {32,
         false,
         11,
         0,
         {noTables, QStringLiteral("Error: Could not generate survival ratios which match "
                                   "selected life expectancy at births for the male") +
                        ratios}},
        {33,
         false,
         11,
         0,
         {noTables, QStringLiteral("Error: Could not generate survival ratios which match "
                                   "selected life expectancy at births for the female") +
                        ratios}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        ws = worksheet(QStringLiteral("80+"), QStringLiteral("2012"));
        // The script captures the case by reference, which is valid because run() finishes within
        // the loop body.
        lib.script("PROJCT", [&k](kalv::test::CallArgs& a) {
            if (k.tables)
                answerProjection(a, {2000, 2005}, k.code);
            else
                answerStop(a, k.code);
        });
        // Starting scrolled to row 60, column 30 makes every scroll to the offending cells
        // observable.
        ws->SS.SetTopRow(60);
        ws->SS.SetLeftCol(30);
        kalv::test::ViewAtMessage boxes(*ws);
        run();
        // The summary is written for every code but 23 and 24; the tables only when kept.
        EXPECT_EQ(ws->SS.Text(24, 6), QStringLiteral("     Total"));
        EXPECT_EQ(ws->SS.Text(projct::kYearSelectorCaption),
                  k.tables ? QStringLiteral("SELECT YEAR TO DISPLAY:") : QString());
        EXPECT_EQ(ws->SS.Text(39, 6),
                  k.code == 22 ? QStringLiteral(" Warning: ASFR prorated to match given TFR.")
                               : QString());
        EXPECT_EQ(boxes.prompts, k.messages);
        // When no box is shown, as for code 22, the view after the run is checked instead.
        const int top = boxes.tops.empty() ? ws->SS.TopRow() : boxes.tops[0];
        const int left = boxes.lefts.empty() ? ws->SS.LeftCol() : boxes.lefts[0];
        if (k.row < 0) {
            EXPECT_EQ(top, 60);
            EXPECT_EQ(left, 30);
        } else if (k.code >= 11 && k.code <= 13) {
            // The periods' columns come into view; the rows stay where they were.
            EXPECT_EQ(top, 60);
            EXPECT_LE(left, k.col);
        } else {
            EXPECT_TRUE(top <= k.row && k.row <= top + 10) << top;
            EXPECT_LE(left, k.col);
        }
    }
}

// The first run leaves kept results and tables that the failing runs must not touch.
TEST_F(ProjctRun, UnabridgedTableFailuresLeaveTheWorksheetAsItWas) {
    run();
    for (int code : {23, 24}) {
        SCOPED_TRACE(code);
        lib.script("PROJCT", [code](kalv::test::CallArgs& a) { answerStop(a, code); });
        const auto before = kalv::test::AllTexts(*ws);
        // Cleared so that exactly the failing run's prompt is counted.
        env.boxes.shown.clear();
        run();
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        // The view moves to row 11 even though no cell changes.
        EXPECT_EQ(ws->SS.TopRow(), 11);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        EXPECT_TRUE(env.boxes.prompts()[0].startsWith(
            QStringLiteral("Error: Unable to calculate unabridged life table for the ") +
            (code == 23 ? QStringLiteral("male sex.") : QStringLiteral("female sex."))));
        // The library cleared the kept years, so the selector shows nothing else any more.
        EXPECT_EQ(FindProjectionResults(*ws)->Years[1], 0);
    }
}

TEST_F(ProjctRun, ASecondRunEmptiesTheWarningsAndTheLibraryKeepsWhatItDidNotWrite) {
    // Code 22 with tables, plus a group value of 0.5 in the male pattern, gives both summary
    // warnings in one run.
    lib.script("PROJCT", [](kalv::test::CallArgs& a) { answerProjection(a, {2000, 2005}, 22); });
    ws->SS.SetText(43, 7, QStringLiteral("0.5"));
    run();
    EXPECT_EQ(ws->SS.CellForeColor(39, 6), 255);
    EXPECT_EQ(ws->SS.Text(67, 6), QStringLiteral(" Warning: sum of proportions not 1.0"));
    // The ASFR warning shows no box, and the view goes to the tables.
    EXPECT_EQ(ws->SS.TopRow(), 1);
    EXPECT_TRUE(env.boxes.prompts().empty());

    // The library stops before its summary: what the first run left is passed in and shown.
    lib.script("PROJCT", [](kalv::test::CallArgs& a) { answerStop(a, 16); });
    // Restoring a whole number removes the proportions warning for the second run.
    ws->SS.SetText(43, 7, QStringLiteral("2"));
    run();
    // The stopped run passes in the arrays as the first run left them, and answerStop leaves them
    // alone. So the summary shows 2100.125 again while the warnings are emptied.
    EXPECT_EQ(call().element("DATOUT", 21), 2100.125);
    EXPECT_EQ(call().arg("IPRJYR").integers[1], 2005);
    EXPECT_EQ(ws->SS.Text(39, 6), QString());
    EXPECT_EQ(ws->SS.Text(67, 6), QString());
    // The red fore colour stays on the emptied warning cell.
    EXPECT_EQ(ws->SS.CellForeColor(39, 6), 255);
    EXPECT_EQ(ws->SS.Value(24, 9), 2100.125);
    // The earlier tables and selector stay.
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;2000|#2;2005"));
    EXPECT_EQ(ws->SS.Value(8, 19), projected(1, 1, 1));
}

TEST_F(ProjctRun, EachWorksheetKeepsItsOwnResults) {
    // other is built but never run, so it must have no results after ws's run.
    auto other = worksheet(QStringLiteral("80+"), QStringLiteral("2012"));
    run();
    EXPECT_EQ(FindProjectionResults(*other), nullptr);
    // After the swap, run() acts on the worksheet that had no results, and other holds the one
    // already run.
    std::swap(ws, other);
    lib.script("PROJCT", [](kalv::test::CallArgs& a) { answerProjection(a, {2000}); });
    run();
    // The second worksheet keeps a single year, while the first still keeps 2005 at index 2.
    EXPECT_EQ(FindProjectionResults(*ws)->Years[2], 0);
    EXPECT_EQ(FindProjectionResults(*other)->Years[2], 2005);
}

TEST_F(ProjctRun, NumbersBeyondAWholeNumberAreReportedByTheRunCommand) {
    for (const auto& [row, text] : std::vector<std::pair<int, QString>>{
             {5, QStringLiteral("1e10")},        // day
             {3, QStringLiteral("2147483600")},  // base year: its later periods overflow
         }) {
        SCOPED_TRACE(row);
        ws = worksheet(QStringLiteral("80+"), QStringLiteral("2012"));
        ws->SS.SetText(row, 3, text);
        const auto before = kalv::test::AllTexts(*ws);
        env.boxes.shown.clear();
        lib.log.events.clear();
        run();
        // The run command stops before the library is created and changes no cell.
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 6 ")));
    }
}

}  // namespace
}  // namespace kalv::app
