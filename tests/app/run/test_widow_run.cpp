// The WIDOW run on a worksheet laid out by the WIDOW template, with the recording stand-in for
// the library: what reaches WIDOW and MATCH and in which order, the survivorship block and the
// two model-family tables for each respondents' sex, flagged cells, masked reference dates, the
// worksheet's match results, and the scroll and message of each code.
#include <gtest/gtest.h>

#include "applications/widow_layout.h"

#include <map>

#include "applications/match_results.h"
#include "common/numbers.h"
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

// The two respondent choices as the worksheet's list shows them; female respondents ask for the
// male life table and male respondents for the female one.
const QString kMale = QStringLiteral("Male Respondents (for female life table)");
const QString kFemale = QStringLiteral("Female Respondents (for male life table)");

// The stand-in's answers, so that every value tells its place.
double ae20(int i, int t) { return 40 + i + t / 10.0; }
// Group i (1 to 8) and family t (1 to 9) can be read from a value: ae20(1, 1) is 41.1 and ae0(8,
// 9) is 68.9.
double ae0(int i, int t) { return 60 + i + t / 10.0; }
// MATCH's table of family t falls in a straight line from l(0) = 100000.
double widowLx(int t, int x) { return 100000.0 - (500.0 + 10 * t) * x; }
// For family 1, l(15) = 92350 and l(60) = 69400, so q15to60(1) is about 0.2485. These
// probabilities depend on the family only, not on the group.
double q15to60(int t) { return 1 - widowLx(t, 60) / widowLx(t, 15); }
double q15to50(int t) { return 1 - widowLx(t, 50) / widowLx(t, 15); }

// Template 17 worksheet with a title, and WIDOW and MATCH scripted on the recording library.
// flags, answers and widowCalls let a test steer WIDOW's output and codes.
struct WidowRun : ::testing::Test {
    WidowRun() {
        ws = kalv::test::TemplateWorksheet(17);
        ws->SS.SetText(widow::kTitle, QStringLiteral("Widowhood survey"));
        lib.script("WIDOW", [this](kalv::test::CallArgs& a) {
            // Fills each group's survivorship, reference year 1980 + i and month i. So group 1 is
            // dated January 1981 and group 8 August 1988.
            for (int i = 1; i <= 8; ++i) {
                a.reals("SURV")[i - 1] = 0.9 - 0.01 * i;
                a.integers("IYR")[i - 1] = 1980 + i;
                a.integers("IMNREF")[i - 1] = i;
                for (int t = 1; t <= 9; ++t) {
                    // AE20, AE0 and IGLNUM hold 8 groups by 9 families with the group running
                    // fastest: group 3, family 5 sits at 2 + 32 = 34.
                    const std::size_t k = std::size_t((i - 1) + 8 * (t - 1));
                    a.reals("AE20")[k] = ae20(i, t);
                    a.reals("AE0")[k] = ae0(i, t);
                    const auto flag = flags.find({i, t});
                    // IGLNUM is set only for flagged cells; the others keep what the run passed
                    // in.
                    if (flag != flags.end()) a.integers("IGLNUM")[k] = flag->second;
                }
            }
            // The first call returns answers[0]; the second and any later call return answers[1],
            // so a test can give the two WIDOW calls different codes.
            a.integer("IERROR") = answers[std::min<std::size_t>(widowCalls++, 1)];
        });
        // Like the library: a sex other than 1 or 2 is refused before any table.
        lib.script("MATCH", [](kalv::test::CallArgs& a) {
            // MATCH refuses a sex other than 1 or 2 with code 3 before writing anything, so its
            // outputs stay as passed.
            const int sex = a.integer("NSEX");
            if (sex != 1 && sex != 2) {
                a.integer("IERROR") = 3;
                return;
            }
            const int t = a.integer("NREG");
            // Writes l(x) for ages 0 to 100 into the third 101-value column of ARRAY; the
            // worksheet's probabilities are expected to follow from these values.
            for (int x = 0; x <= 100; ++x)
                a.reals("ARRAY")[std::size_t(x + 2 * 101)] = widowLx(t, x);
            // Clears the 50 compare values and flags, then puts CMP and flag 18 in the first slot
            // and 1000 + t as the first QRES entry. This makes the last call's family visible in
            // the stored results.
            for (int k = 0; k < 50; ++k) {
                a.reals("CMPVAL")[std::size_t(k)] = 0;
                a.integers("IQFLAG")[std::size_t(k)] = 0;
            }
            a.reals("CMPVAL")[0] = a.real("CMP");
            a.integers("IQFLAG")[0] = 18;
            a.reals("QRES")[0] = 1000 + t;
        });
    }
    // Fills every input the run reads: respondents (skipped when empty, leaving the choice unset),
    // June, 1990 and the two mean ages at marriage. It also fills the proportions not widowed,
    // falling from 0.99 by 0.02 a row.
    void fill(const QString& respondents, double smamm = 25, double smamf = 21) {
        if (!respondents.isEmpty()) Choose(*ws, widow::kRespondents, respondents);
        Choose(*ws, widow::kMonth, QStringLiteral("June"));
        ws->SS.SetText(widow::kYear, QStringLiteral("1990"));
        ws->SS.SetText(widow::kMalesMeanAge, QString::number(smamm));
        ws->SS.SetText(widow::kFemalesMeanAge, QString::number(smamf));
        const CellRange proportions = widow::kProportions;
        for (int r = proportions.Row1; r <= proportions.Row2; ++r)
            ws->SS.SetText(r, proportions.Col1,
                           QString::number(0.99 - 0.02 * (r - proportions.Row1)));
    }
    void run() { RunWorksheetCommand(*ws); }
    // Pointers into lib.log.calls in call order; they stay valid only while the log is unchanged.
    std::vector<const kalv::test::RecordedCall*> callsOf(const std::string& method) const {
        std::vector<const kalv::test::RecordedCall*> found;
        for (const kalv::test::RecordedCall& c : lib.log.calls)
            if (c.method == method) found.push_back(&c);
        return found;
    }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // Maps (group, family) to the IGLNUM code the scripted WIDOW sets.
    std::map<std::pair<int, int>, int> flags;
    // IERROR of the first WIDOW call and of every later one.
    std::array<int, 2> answers{0, 0};
    // WIDOW calls so far; a test that reuses the fixture across cases resets it.
    std::size_t widowCalls = 0;
};

TEST_F(WidowRun, CallsWidowThenMatchPerGroupAndFamilyThenWidowAgain) {
    fill(kFemale);
    // 1990.5 must reach WIDOW as 1990.
    ws->SS.SetText(widow::kYear, QStringLiteral("1990.5"));  // halves go to the even year
    run();

    // One WIDOW call, then a MATCH for each of the 8 groups × 9 families = 72, then WIDOW again
    // before release.
    std::vector<std::string> expected = {"create", "WIDOW"};
    expected.insert(expected.end(), 72, "MATCH");
    expected.insert(expected.end(), {"WIDOW", "release"});
    EXPECT_EQ(lib.log.events, expected);

    const auto widow = callsOf("WIDOW");
    ASSERT_EQ(widow.size(), 2u);
    const kalv::test::RecordedCall& first = *widow[0];
    EXPECT_EQ(first.arg("LABEL").text, u"Widowhood survey" + std::u16string(80, u' '));
    EXPECT_EQ(first.arg("MONTH").integer, 6);
    EXPECT_EQ(first.arg("NYEAR").integer, 1990);
    EXPECT_EQ(first.arg("NSEX").integer, 2);
    EXPECT_EQ(first.arg("SMAMM").real, 25);
    EXPECT_EQ(first.arg("SMAMF").real, 21);
    EXPECT_EQ(first.arg("IOPENF").integer, 1);
    // The proportions go in as typed, one per group.
    for (int i = 1; i <= 8; ++i) EXPECT_DOUBLE_EQ(first.element("PNW", i), 0.99 - 0.02 * (i - 1));
    // The arrays are recorded zero-filled, so the first call gets cleared arrays.
    for (const char* name : {"SURV", "AE0", "AE20"}) {
        for (double v : first.arg(name).reals) EXPECT_EQ(v, 0) << name;
    }
    // The second call gets the same inputs, and the arrays as the first call left them.
    const kalv::test::RecordedCall& second = *widow[1];
    // All four members are compared, so each name matches whatever kind of argument it is.
    for (const char* name : {"LABEL", "MONTH", "NYEAR", "NSEX", "SMAMM", "SMAMF", "PNW"}) {
        EXPECT_EQ(second.arg(name).text, first.arg(name).text) << name;
        EXPECT_EQ(second.arg(name).integer, first.arg(name).integer) << name;
        EXPECT_EQ(second.arg(name).real, first.arg(name).real) << name;
        EXPECT_EQ(second.arg(name).reals, first.arg(name).reals) << name;
    }
    // AE20 arrives holding the first call's answer, ae20(1, 1) = 41.1 at index 0.
    EXPECT_DOUBLE_EQ(second.arg("AE20").reals[0], ae20(1, 1));

    // MATCH: the male table (female respondents) of each family at the e(20) of the group.
    const auto match = callsOf("MATCH");
    for (std::size_t k = 0; k < match.size(); ++k) {
        // Calls are ordered by group, then by family within the group: call 10 is group 2, family
        // 2.
        const int i = int(k) / 9 + 1;
        const int t = int(k) % 9 + 1;
        const kalv::test::RecordedCall& m = *match[k];
        SCOPED_TRACE(k);
        // Female respondents call MATCH with sex 1, the opposite of WIDOW's 2.
        EXPECT_EQ(m.arg("NSEX").integer, 1);
        EXPECT_EQ(m.arg("NREG").integer, t);
        EXPECT_EQ(m.arg("NPARM").integer, 4);
        EXPECT_EQ(m.arg("NAGE").integer, 20);
        // Each MATCH call fits the group's e(20) from WIDOW's first call for that family.
        EXPECT_DOUBLE_EQ(m.arg("CMP").real, ae20(i, t));
        EXPECT_EQ(m.arg("CMP2").real, 0);
        EXPECT_EQ(m.arg("RNGE").real, 0);
        EXPECT_EQ(m.arg("NPLT").integer, 2);
        EXPECT_EQ(m.arg("IOPENF").integer, 1);
        EXPECT_EQ(m.arg("LBLAVE").text, u"");
        EXPECT_EQ(m.arg("LABEL").text, first.arg("LABEL").text);
    }
    // The document output is the estimation's report, not MATCH's.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake WIDOW\n"));
    EXPECT_TRUE(env.boxes.shown.empty());
}

TEST_F(WidowRun, TheLastMatchedTableBecomesTheWorksheetsFirstMatchTable) {
    fill(kFemale);
    MatchRunResults& stored = MatchResultsOf(*ws);
    stored.Table(1, 1, 2) = 7.5;  // an earlier MATCH run's second table
    stored.LastFilledX = true;
    run();
    // The stored tables go into MATCH as they are.
    EXPECT_EQ(callsOf("MATCH").front()->arg("QRES").reals[19 * 9], 7.5);
    // The first table now holds the last MATCH call's answer, 1000 + family 9, while the second
    // table keeps 7.5.
    EXPECT_EQ(stored.Table(1, 1, 1), 1009);
    EXPECT_EQ(stored.Table(1, 1, 2), 7.5);
    // The compare values and flags come from the last call (group 8, family 9), indexed from 1;
    // entries 2 to 50 are the zeros that call wrote.
    EXPECT_DOUBLE_EQ(stored.MatchCompareValues[1], ae20(8, 9));
    EXPECT_EQ(stored.MatchTableFlags[1], 18);
    for (int k = 2; k <= 50; ++k) {
        EXPECT_EQ(stored.MatchCompareValues[std::size_t(k)], 0);
        EXPECT_EQ(stored.MatchTableFlags[std::size_t(k)], 0);
    }
    // The run clears LastFilledX.
    EXPECT_FALSE(stored.LastFilledX);
}

TEST_F(WidowRun, LayoutFollowsTheRespondentsSex) {
    struct Case {
        const char* what;
        QString respondents;
        QString word;
        int firstRow;  // first row of the survivorship block and of the upper table
        int firstAge;  // age that opens the first group shown
    };
    // Male respondents leave out the group 20-25, so their blocks begin one row lower, at row 8
    // and age 25. With no choice made, the layout is the same as for male respondents.
    const Case cases[] = {
        {"male respondents: female mortality without 20-25", kMale, QStringLiteral("Female"), 8,
         25},
        {"female respondents: male mortality", kFemale, QStringLiteral("Male"), 7, 20},
        {"no respondents chosen", QString(), QString(), 8, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = kalv::test::TemplateWorksheet(17);
        fill(c.respondents);
        // Rows of the group 20-25 that a run for male respondents leaves alone.
        for (const auto& [r, col] : {std::pair{7, 6}, {7, 7}, {8, 9}, {19, 9}, {8, 22}, {19, 26}})
            ws->SS.SetText(r, col, QStringLiteral("earlier"));
        run();
        const Worksheet& s = *ws;

        EXPECT_EQ(s.SS.Text(3, 6), QStringLiteral("  Probability of an Adult ") + c.word);
        EXPECT_EQ(s.SS.Text(4, 6), QStringLiteral("Surviving From Age 20 to Age X"));
        EXPECT_EQ(s.SS.Text(3, 15),
                  QStringLiteral("Corresponding ") + c.word + QStringLiteral(" Life Expectancies"));
        EXPECT_EQ(s.SS.Text(3, 28), QStringLiteral("Corresponding ") + c.word +
                                        QStringLiteral(" Probability of Dying"));
        EXPECT_EQ(s.SS.Text(7, 9), c.word + QStringLiteral(" Life Expectancy at Age Twenty"));
        EXPECT_EQ(s.SS.Text(18, 9), c.word + QStringLiteral(" Life Expectancy at Birth"));
        EXPECT_EQ(s.SS.Text(7, 22),
                  c.word + QStringLiteral(" Probability of Dying Between ages 15 and 60"));
        EXPECT_EQ(s.SS.Text(18, 22),
                  c.word + QStringLiteral(" Probability of Dying Between ages 15 and 50"));
        EXPECT_EQ(s.SS.Text(27, 22),
                  QStringLiteral("Probably of dying tables only displayed here (i.e. not in "
                                 "document output page)"));

        // The survivorship block: X from 25 in the first row shown, SURV of its group.
        const int f = c.firstRow - 6;
        // f is the first group shown: 1 when rows start at 7, 2 when they start at 8. X is 25 in
        // the first row shown and rises by 5, and each row holds SURV of group i, 0.9 - 0.01 i.
        for (int i = f; i <= 8; ++i) {
            EXPECT_EQ(s.SS.Value(i + 6, 6), 25 + 5 * (i - f));
            EXPECT_DOUBLE_EQ(s.SS.Value(i + 6, 7), 0.9 - 0.01 * i);
        }
        // Row 14 is group 8, whose SURV 0.82 is shown with four decimals.
        EXPECT_EQ(s.SS.DisplayText(14, 7), QStringLiteral("0.8200"));
        // The family tables from the first group shown to 55-60.
        for (const int C : {9, 22}) {
            // Both tables, with left columns 9 and 22, label their first group row with its age
            // range, e.g. "   20- 25" for female respondents.
            EXPECT_EQ(s.SS.Text(c.firstRow + 1, C),
                      QStringLiteral("   ") + QString::number(c.firstAge) + QStringLiteral("- ") +
                          QString::number(c.firstAge + 5));
            EXPECT_EQ(s.SS.Text(15, C), QStringLiteral("   55- 60"));
            EXPECT_EQ(s.SS.Text(26, C), QStringLiteral("   55- 60"));
            EXPECT_EQ(s.SS.Text(4, C), QStringLiteral("Age Group of"));
            EXPECT_EQ(s.SS.Text(4, C + 1), QStringLiteral("      Reference Date"));
            EXPECT_EQ(s.SS.Text(5, C + 1), QStringLiteral(" Mon/Year"));
            EXPECT_EQ(s.SS.Text(5, C + 2), QStringLiteral(" Decimal"));
            EXPECT_EQ(s.SS.Text(4, C + 4), QStringLiteral("                Orvanta Models"));
            EXPECT_EQ(s.SS.Text(4, C + 9), QStringLiteral("    Coale-Demeny Models"));
            EXPECT_EQ(s.SS.Text(5, C + 3), QStringLiteral("   Latin Am."));
            EXPECT_EQ(s.SS.Text(5, C + 11), QStringLiteral("    South"));
        }
        // When the 20-25 rows are not shown, cells typed before the run keep their text.
        if (c.firstRow == 8) {
            for (const auto& [r, col] :
                 {std::pair{7, 6}, {7, 7}, {8, 9}, {19, 9}, {8, 22}, {19, 26}})
                EXPECT_EQ(s.SS.Text(r, col), QStringLiteral("earlier")) << r << "," << col;
        }
        // The cursor ends at row 0, column 1.
        EXPECT_EQ(s.SS.Row(), 0);
        EXPECT_EQ(s.SS.Col(), 1);
        EXPECT_EQ(lib.log.liveObjects, 0);
    }
}

TEST_F(WidowRun, TablesShowLifeExpectanciesProbabilitiesAndDates) {
    fill(kFemale);
    run();
    const Worksheet& s = *ws;
    for (int i = 1; i <= 8; ++i) {
        for (int t = 1; t <= 9; ++t) {
            // Group i sits in row i + 7 of the upper tables and row i + 18 of the lower ones.
            // Family t sits in column 11 + t for life expectancies and 24 + t for probabilities.
            EXPECT_DOUBLE_EQ(s.SS.Value(i + 7, 11 + t), ae20(i, t));
            EXPECT_DOUBLE_EQ(s.SS.Value(i + 18, 11 + t), ae0(i, t));
            EXPECT_DOUBLE_EQ(s.SS.Value(i + 7, 24 + t), q15to60(t));
            EXPECT_DOUBLE_EQ(s.SS.Value(i + 18, 24 + t), q15to50(t));
        }
    }
    EXPECT_EQ(s.SS.DisplayText(8, 12), QStringLiteral("41.1"));
    EXPECT_EQ(s.SS.DisplayText(8, 25), Format(q15to60(1), QStringLiteral("0.0000")));
    // Group 1 is dated January 1981: the abbreviation, then the year with Str's blank.
    for (const int C : {9, 22}) {
        for (const int r : {8, 19}) {
            EXPECT_EQ(s.SS.Text(r, C + 1), QStringLiteral(" Jan  1981"));
            // The decimal date is mid-month: 1981 + 0.5 / 12 = 1981.0417, shown as 1981.04.
            EXPECT_DOUBLE_EQ(s.SS.Value(r, C + 2), 1981 + 0.5 / 12);
            EXPECT_EQ(s.SS.DisplayText(r, C + 2), QStringLiteral("1981.04"));
        }
    }
    // Row 15 is group 8, month 8 of 1988.
    EXPECT_EQ(s.SS.Text(15, 10), QStringLiteral(" Aug  1988"));
}

TEST_F(WidowRun, FlaggedCellsShowTheFlagAndGetNoMatch) {
    // Group 1, family 1 gets flag 1, and group 3, family 5 gets flag 2.
    flags = {{{1, 1}, 1}, {{3, 5}, 2}};
    fill(kFemale);
    run();
    const auto match = callsOf("MATCH");
    // Each flagged cell skips its MATCH call, so 72 - 2 = 70.
    ASSERT_EQ(match.size(), 70u);
    // The very first cell is flagged: the pass begins with family 2 of group 1.
    EXPECT_EQ(match.front()->arg("NREG").integer, 2);
    for (const auto* m : match) {
        // No call fits the e(20) of a flagged cell.
        EXPECT_FALSE(m->arg("CMP").real == ae20(1, 1) || m->arg("CMP").real == ae20(3, 5));
    }
    for (const int C : {9, 22}) {
        // Flag texts stand in column C + 2 + t of every table: family 1 at C + 3 and family 5 at C
        // + 7. Group 1 uses rows 8 and 19, group 3 rows 10 and 21.
        EXPECT_EQ(ws->SS.Text(8, C + 3), QStringLiteral(" e(0) < 20.0"));
        EXPECT_EQ(ws->SS.Text(19, C + 3), QStringLiteral(" e(0) < 20.0"));
        EXPECT_EQ(ws->SS.Text(10, C + 7), QStringLiteral(" e(0) > 80.0"));
        EXPECT_EQ(ws->SS.Text(21, C + 7), QStringLiteral(" e(0) > 80.0"));
    }
    // The family right after a flagged one still gets its probability.
    EXPECT_DOUBLE_EQ(ws->SS.Value(8, 26), q15to60(2));
}

TEST_F(WidowRun, ReferenceDatesOfSpousesAged75OrMoreAreMasked) {
    struct Case {
        const char* what;
        QString respondents;
        double smamm, smamf;
        std::vector<int> masked;  // groups
    };
    // As the case names work it, the gap between mean ages is added to each group's age. For
    // female respondents, group 8 with a gap of 17 gives 74.5, which rounds half to even to 74 and
    // is not masked, while 17.1 gives 74.6, which rounds to 75 and is masked. For male
    // respondents, wives 18 years older mask group 8, and 28 years older mask groups 6 to 8.
    const Case cases[] = {
        {"typical ages mask nothing", kFemale, 25, 21, {}},
        {"female respondents, difference 17: 74.5 rounds to 74", kFemale, 42, 25, {}},
        {"female respondents, difference 17.1: 74.6 rounds to 75", kFemale, 42.1, 25, {8}},
        {"male respondents, wives 18 years older", kMale, 17.5, 35.5, {8}},
        {"male respondents, wives 28 years older", kMale, 17.5, 45.5, {6, 7, 8}},
        {"a difference far beyond any age masks all, without overflow",
         kFemale,
         1e9,
         20,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"no respondents chosen: nothing masked", QString(), 1e9, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = kalv::test::TemplateWorksheet(17);
        fill(c.respondents, c.smamm, c.smamf);
        run();
        // The first group shown: 1 for female respondents, 2 otherwise.
        const int f = c.respondents == kFemale ? 1 : 2;
        for (int i = f; i <= 8; ++i) {
            const bool masked = std::find(c.masked.begin(), c.masked.end(), i) != c.masked.end();
            for (const int C : {9, 22}) {
                for (const int r : {i + 7, i + 18}) {
                    SCOPED_TRACE(testing::Message() << "group " << i << ", row " << r);
                    if (masked) {
                        // Each masked group shows " XXXX" in both date columns of every table.
                        EXPECT_EQ(ws->SS.Text(r, C + 1), QStringLiteral(" XXXX"));
                        EXPECT_EQ(ws->SS.Text(r, C + 2), QStringLiteral(" XXXX"));
                    } else {
                        EXPECT_TRUE(ws->SS.IsNumber(r, C + 2));
                    }
                }
            }
        }
        // Even a gap of 1e9 must not trip the run's error handler.
        EXPECT_TRUE(std::none_of(env.boxes.shown.begin(), env.boxes.shown.end(), [](const auto& b) {
            return b.prompt.startsWith("Error handler");
        }));
    }
}

TEST_F(WidowRun, EachCodeBringsItsInputIntoViewAfterTheTables) {
    struct Case {
        int code;
        int row, col;  // a cell of the input to fix
        QString message;
    };
    const Case cases[] = {
        {1, 7, 5,
         QStringLiteral("Error: Input value(s) for proportion not widowed outside the range of 0 "
                        "and 1 or values are missing within input series.")},
        {2, 4, 0, QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {3, 3, 0, QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\".")},
        {4, 7, 0,
         QStringLiteral("Error: Differences in singulate mean age at marriage too large between "
                        "males and females.")},
        {5, -1, -1, QString()},
    };
    fill(kFemale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Only the second WIDOW call's code counts.
        answers = {c.code == 1 ? 2 : 1, c.code};
        // Resetting the count makes the first call of each case return answers[0], which is 2 for
        // code 1 and 1 otherwise, so it never equals the case's code.
        widowCalls = 0;
        // Scrolling away first means only a scroll by the run can put the input cell in view.
        ws->SS.SetTopRow(40);
        ws->SS.SetLeftCol(20);
        // A cleared table cell lets the test see the tables rewritten even when a code follows.
        ws->SS.SetText(8, 12, QString());
        // boxes records each message's prompt together with the worksheet's top row and left
        // column at that moment.
        ViewAtMessage boxes(*ws);
        run();
        // The tables are written whatever the code.
        EXPECT_DOUBLE_EQ(ws->SS.Value(8, 12), ae20(1, 1));
        // Code 5 has no message.
        if (c.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        EXPECT_TRUE(boxes.cellInView(c.row, c.col))
            << "top " << boxes.tops[0] << " left " << boxes.lefts[0];
        // The library object is released after each code.
        EXPECT_EQ(lib.log.liveObjects, 0);
    }
}

TEST_F(WidowRun, NoRespondentsChosenMatchesNothingAndEndsWithTheSexMessage) {
    fill(QString());
    // As the library: the sex is refused before anything is computed.
    lib.script("WIDOW", [](kalv::test::CallArgs& a) { a.integer("IERROR") = 3; });
    ws->SS.SetText(9, 25, QStringLiteral("earlier"));
    run();
    // MATCH refuses sex 4 and leaves no table: the probability cells stay empty.
    EXPECT_EQ(callsOf("MATCH").size(), 72u);
    EXPECT_EQ(callsOf("MATCH").front()->arg("NSEX").integer, 4);
    // The cell typed as "earlier" before the run is cleared.
    EXPECT_EQ(ws->SS.Text(9, 25), QString());
    // AE20 stays at zero, so the life-expectancy cells show 0.
    EXPECT_EQ(ws->SS.Value(9, 12), 0);
    // The empty sex word leaves two blanks between the words.
    EXPECT_EQ(ws->SS.Text(3, 15), QStringLiteral("Corresponding  Life Expectancies"));
    EXPECT_EQ(
        env.boxes.prompts(),
        std::vector<QString>{QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\".")});
    // The document output is still WIDOW's report.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake WIDOW\n"));
}

// A year with no number and a blank mean age reach WIDOW as 0, while a leading number is read from
// "  21.5 years".
TEST_F(WidowRun, BlankAndTextCellsReachTheLibraryAsZero) {
    fill(kFemale);
    ws->SS.SetText(widow::kYear, QStringLiteral("nineteen ninety"));
    ws->SS.SetText(widow::kMalesMeanAge, QString());
    ws->SS.SetText(widow::kFemalesMeanAge, QStringLiteral("  21.5 years"));
    ws->SS.SetText(8, 5, QStringLiteral("n/a"));
    ws->SS.SetText(9, 5, QString());
    run();
    const kalv::test::RecordedCall& w = *callsOf("WIDOW").front();
    EXPECT_EQ(w.arg("NYEAR").integer, 0);
    EXPECT_EQ(w.arg("SMAMM").real, 0);
    EXPECT_EQ(w.arg("SMAMF").real, 21.5);
    // PNW elements 2 and 3 come from rows 8 and 9 of column 5, holding "n/a" and nothing.
    EXPECT_EQ(w.element("PNW", 2), 0);
    EXPECT_EQ(w.element("PNW", 3), 0);
}

TEST_F(WidowRun, AYearBeyondTheIntegerRangeIsReportedByTheRunCommand) {
    fill(kFemale);
    // 1E12 does not fit the integer year WIDOW takes.
    ws->SS.SetText(widow::kYear, QStringLiteral("1E12"));
    const std::vector<QString> before = kalv::test::AllTexts(*ws);
    run();
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    // The run command's own handler shows a single message reporting error number 6.
    EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral(
        "Error handler was activated when clicking toolbar,\r\nerror number is 6 ")));
    // After the failed run, the worksheet's texts as AllTexts reads them are unchanged, and the
    // library object is released.
    EXPECT_EQ(kalv::test::AllTexts(*ws), before);
    EXPECT_EQ(lib.log.liveObjects, 0);
}

}  // namespace
}  // namespace kalv::app
