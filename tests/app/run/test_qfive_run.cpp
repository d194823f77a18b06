// The QFIVE run on a worksheet laid out by the QFIVE template, with the recording stand-in for
// the model-calculation component: the run's own checks of the five data definitions (which
// stop it before the table file and the component, the worksheet unchanged), the averages per
// woman and the tables of "qtables.txt" that reach QFIVEX, the two result areas written from
// what it returns, and the view and message of each of its codes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "applications/qfive_layout.h"
#include "common/run_error.h"
#include "fake_component.h"
#include "run/qfive_table_file.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

// Data block of the template: the seven age groups sit in rows Row1 onward, and column 1 of the
// data is Col1, with columns 2 and 3 at Col1 + 1 and Col1 + 2.
constexpr CellRange kQfiveData = qfive::kData;

using kalv::test::ChooseItem;
using kalv::test::FakeComponent;
using kalv::test::RunEnvironment;
using kalv::test::ViewAtMessage;

// Template number handed to TemplateWorksheet by the fixture and by NothingChosenIsPassedOn.
constexpr int kQfive = 18;

// A small table file: block j holds j lines, their e(0) 10j + i in characters 8 to 12 and
// their first value j + i/100 in characters 13 to 20.
std::string smallTables() {
    std::string text = "  1\r\nheader\r\n";
    // Each of the nine blocks opens with its line count on a line of its own, which the run hands
    // on as NQTAB 1 to 9.
    for (int j = 1; j <= 9; ++j) {
        text += "  " + std::to_string(j) + "\r\n";
        // Two runs of j lines per block; nothing is written for a third run, and lines beyond j
        // are not written at all.
        for (int r = 1; r <= 2; ++r) {
            for (int i = 1; i <= j; ++i) {
                // Each formatted line is 7 + 5 + 8 characters plus CR LF, well inside the buffer;
                // the largest e(0), 101, fits in its 5 characters.
                char line[40];
                std::snprintf(line, sizeof line, "%7d%5d%8.4f\r\n", i, 10 * j + i + r,
                              j + i / 100.0);
                text += line;
            }
        }
    }
    return text;
}

// Children ever born, surviving and women of the seven age groups (data definition 1).
constexpr std::array<double, 7> kBorn = {100, 800, 2000, 3200, 4100, 4700, 5000};
constexpr std::array<double, 7> kSurviving = {90, 700, 1700, 2700, 3400, 3800, 4000};
// With 1000 women in every group, each per-woman average is the count divided by 1000, e.g. 800
// born in 20 - 25 gives 0.8.
constexpr std::array<double, 7> kWomen = {1000, 1000, 1000, 1000, 1000, 1000, 1000};

// Fixture: a program folder with the small table file, a recording fake component and a worksheet
// rebuilt from the template.
struct QfiveRun : ::testing::Test {
    // env is built before this body runs, so its program folder exists when the table file is
    // written there.
    QfiveRun() {
        kalv::test::writeFile((env.programFolder() + kQtabFileName).toStdString(), smallTables());
        fresh();
    }
    // A new worksheet: title, March 1990, both sexes, ratio 1.05, mean age 27, no definition.
    void fresh() {
        // Replacing the worksheet is what lets the looped cases each start from an untouched
        // template.
        ws = kalv::test::TemplateWorksheet(kQfive);
        ws->SS.SetText(qfive::kTitle, QStringLiteral("Test survey"));
        // Item 2 of the month list, which reaches the component as MONTH 3.
        ChooseItem(*ws, qfive::kMonth.Row, qfive::kMonth.Col, 2);
        ws->SS.SetText(qfive::kYear, QStringLiteral("1990"));
        // Item 2 of the sex list reaches the component as NSEX 3.
        ChooseItem(*ws, qfive::kSex.Row, qfive::kSex.Col, 2);
        ws->SS.SetText(qfive::kSexRatioAtBirth, QStringLiteral("1.05"));
        ws->SS.SetText(qfive::kMeanAgeAtChildbearing, QStringLiteral("27"));
    }
    // Takes the definition 1 to 5 and chooses list item definition - 1.
    void define(int definition) {
        ChooseItem(*ws, qfive::kDataDefinition.Row, qfive::kDataDefinition.Col, definition - 1);
    }
    // Columns 1 to 3 of the seven age groups.
    void typeData(const std::array<double, 7>& c1, const std::array<double, 7>& c2,
                  const std::array<double, 7>& c3) {
        // Values are typed as text through QString::number, so the run reads them back from cell
        // text as the user would enter them.
        for (int g = 0; g < 7; ++g) {
            const int row = kQfiveData.Row1 + g;
            ws->SS.SetText(row, kQfiveData.Col1, QString::number(c1[std::size_t(g)]));
            ws->SS.SetText(row, kQfiveData.Col1 + 1, QString::number(c2[std::size_t(g)]));
            ws->SS.SetText(row, kQfiveData.Col1 + 2, QString::number(c3[std::size_t(g)]));
        }
    }
    // Goes through the same worksheet command as a real run, including its checks and message
    // boxes.
    void run() { RunWorksheetCommand(*ws); }
    // Only valid after a run that reached the component; callers assert the call count first.
    const kalv::test::RecordedCall& call() const { return calc.log.lastCall(); }

    RunEnvironment env;
    FakeComponent calc;
    // The fixture owns the worksheet; fresh and NothingChosenIsPassedOn replace it.
    std::unique_ptr<Worksheet> ws;
};

TEST_F(QfiveRun, PassesTheAveragesOfEachDataDefinition) {
    // Per woman: ever born c1 / c3 (1, 2) or (c1 + c2) / c3 (3) or c1 (4, 5); surviving c2 / c3,
    // (c1 - c2) / c3, c1 / c3, (1 - c2) c1 and c2.
    struct Case {
        int definition;
        std::array<double, 7> c1, c2, c3;
        std::array<double, 7> ceb, cs;
    };
    // Builds a seven-group array by applying f to each group index 0 to 6.
    auto each = [](auto f) {
        std::array<double, 7> r{};
        for (std::size_t g = 0; g < 7; ++g) r[g] = f(g);
        return r;
    };
    // Children dead per group, 10, 100, 300, 500, 700, 900, 1000, used as column 2 of definitions
    // 2 and 3.
    const std::array<double, 7> dead = each([](auto g) { return kBorn[g] - kSurviving[g]; });
    // Average ever born per woman, 0.1 to 5, typed directly as column 1 of definitions 4 and 5.
    const std::array<double, 7> average = each([](auto g) { return kBorn[g] / 1000; });
    const std::array<double, 7> proportion = {0.1, 0.125, 0.15, 0.16, 0.17, 0.19, 0.2};
    // Typed as zeros into column 3 for definitions 4 and 5, then cleared before the run.
    const std::array<double, 7> blank{};
    // Worked cases for group 15 - 20: definition 2 gives CS (100 - 10) / 1000 = 0.09, definition 3
    // gives CEB (90 + 10) / 1000 = 0.1, definition 4 gives CS (1 - 0.1) 0.1 = 0.09.
    const Case cases[] = {
        {1, kBorn, kSurviving, kWomen, average,
         each([](auto g) { return kSurviving[g] / kWomen[g]; })},
        {2, kBorn, dead, kWomen, average,
         each([&](auto g) { return (kBorn[g] - dead[g]) / kWomen[g]; })},
        {3, kSurviving, dead, kWomen,
         each([&](auto g) { return (kSurviving[g] + dead[g]) / kWomen[g]; }),
         each([](auto g) { return kSurviving[g] / kWomen[g]; })},
        {4, average, proportion, blank, average,
         each([&](auto g) { return (1 - proportion[g]) * average[g]; })},
        {5, average, each([](auto g) { return kSurviving[g] / 1000; }), blank, average,
         each([](auto g) { return kSurviving[g] / 1000; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        fresh();
        define(c.definition);
        typeData(c.c1, c.c2, c.c3);
        // Definitions 4 and 5 leave every data row empty in column Col2 of the range rather than
        // holding typed zeros.
        if (c.definition >= 4) {
            for (int r = kQfiveData.Row1; r <= kQfiveData.Row2; ++r)
                ws->SS.SetText(r, kQfiveData.Col2, QString());
        }
        // Clearing the log makes the single-call assertion count only this case's run.
        calc.log = {};
        run();
        // No message box means every definition passed the run's own checks.
        EXPECT_TRUE(env.boxes.shown.empty());
        ASSERT_EQ(calc.log.calls.size(), 1u);
        for (int g = 1; g <= 7; ++g) {
            EXPECT_EQ(call().arg("CEB").reals[std::size_t(g - 1)], c.ceb[std::size_t(g - 1)]) << g;
            EXPECT_EQ(call().arg("CS").reals[std::size_t(g - 1)], c.cs[std::size_t(g - 1)]) << g;
            // What the component leaves in them is shown.
            EXPECT_EQ(ws->SS.Value(14 + g, 4), c.ceb[std::size_t(g - 1)]);
            EXPECT_EQ(ws->SS.Value(14 + g, 5), c.cs[std::size_t(g - 1)]);
        }
    }
}

TEST_F(QfiveRun, CallsTheComponentOnceWithTheSettingsAndTheTableFile) {
    define(1);
    typeData(kBorn, kSurviving, kWomen);
    // Spaces inside the year are ignored and the fraction is dropped, giving NYEAR 1990.
    ws->SS.SetText(qfive::kYear, QStringLiteral(" 19 90.5"));  // read 1990.5, even 1990
    run();
    // The component is made for this run, called once and released after the call.
    EXPECT_EQ(calc.log.events, (std::vector<std::string>{"create", "QFIVEX", "release"}));
    const kalv::test::RecordedCall& c = call();
    // The title goes out followed by 80 spaces.
    EXPECT_EQ(c.arg("LABEL").text, u"Test survey" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("MONTH").integer, 3);
    EXPECT_EQ(c.arg("NYEAR").integer, 1990);
    EXPECT_EQ(c.arg("NSEX").integer, 3);
    EXPECT_EQ(c.arg("AGE").real, 27);
    EXPECT_EQ(c.arg("SRB").real, 1.05);
    EXPECT_EQ(c.arg("NPLT").integer, 0);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    EXPECT_EQ(c.arg("IERROR").integer, 0);
    // The table file as read: block j has j lines per run.
    EXPECT_EQ(c.arg("NQTAB").integers, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const std::vector<double>& qtab = c.arg("QTAB").reals;
    // 100 lines by 8 columns by 9 blocks by 3 runs, 21600 values.
    ASSERT_EQ(qtab.size(), 100u * 8 * 9 * 3);
    // Converts 1-based line i, column k, block j and run r to a first-index-fastest offset: at(3,
    // 1, 4, 2) is 2 + 0 + 2400 + 7200 = 9602.
    auto at = [&](int i, int k, int j, int r) {
        return qtab[std::size_t((i - 1) + 100 * (k - 1) + 800 * (j - 1) + 7200 * (r - 1))];
    };
    EXPECT_EQ(at(1, 8, 1, 1), 12);
    EXPECT_EQ(at(9, 8, 9, 2), 101);
    // Column 1 holds the first value, 4 + 3/100, compared with tolerance since it comes through
    // text.
    EXPECT_DOUBLE_EQ(at(3, 1, 4, 2), 4.03);
    EXPECT_EQ(at(10, 8, 9, 1), 0);
    // The result arrays go as zeros.
    for (const char* name : {"Q1Q0", "Q5Q0", "Q4Q1", "E0", "REFDAT", "QX", "TX", "PDEAD"})
        for (double v : c.arg(name).reals) ASSERT_EQ(v, 0) << name;
    for (std::int32_t v : c.arg("IAGE").integers) ASSERT_EQ(v, 0);
    // The fake's report lands in the document output.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(),
              QStringLiteral("Report of the fake component's QFIVEX\n"));
}

TEST_F(QfiveRun, NothingChosenIsPassedOn) {
    // A bare template without fresh: no title, month, sex, year, ratio or mean age.
    ws = kalv::test::TemplateWorksheet(kQfive);
    define(5);
    typeData(kBorn, kSurviving, kWomen);
    for (int g = 0; g < 7; ++g) {
        // Column 1 6 and column 2 5 keep born at least surviving, so the run's checks pass.
        ws->SS.SetText(kQfiveData.Row1 + g, kQfiveData.Col1, QStringLiteral("6"));
        ws->SS.SetText(kQfiveData.Row1 + g, kQfiveData.Col1 + 1, QStringLiteral("5"));
    }
    run();
    ASSERT_EQ(calc.log.calls.size(), 1u);
    // An unchosen list goes out as -1, while empty number cells go out as 0.
    EXPECT_EQ(call().arg("MONTH").integer, -1);
    EXPECT_EQ(call().arg("NSEX").integer, -1);
    EXPECT_EQ(call().arg("NYEAR").integer, 0);
    EXPECT_EQ(call().arg("SRB").real, 0);
    EXPECT_EQ(call().arg("AGE").real, 0);
    // The run itself complains about none of the empty settings; with IERROR left 0 by the fake no
    // message follows.
    EXPECT_TRUE(env.boxes.shown.empty());
}

TEST_F(QfiveRun, InputChecksStopBeforeTheTableFileAndTheComponent) {
    const QString women = QStringLiteral("Error: Number of women for age group ");
    const QString data = QStringLiteral("Error: Data for age group ");
    const QString detected = QStringLiteral("Error: Data detected for age group ");
    const QString lessThan = QStringLiteral(
        ".  The children ever born cannot be less than children surviving or children dead.");
    struct Case {
        const char* what;
        int definition;                                              // 0: none chosen
        std::vector<std::pair<std::pair<int, int>, QString>> cells;  // over the typed data
        QString message;                                             // empty: accepted
    };
    // Cells are given as (row, column) with row 15 for 15 - 20 through row 21 for 45 - 50 and
    // column 3 for women.
    const Case cases[] = {
        {"no definition: checked before the data",
         0,
         {{{15, 1}, QString()}},
         QStringLiteral("Error: Invalid or missing entry for Data Definiton.")},
        {"women missing in two groups: the later is named",
         1,
         {{{17, 3}, QString()}, {{20, 3}, QStringLiteral("0")}, {{15, 1}, QString()}},
         women + QStringLiteral("40 - 45 is less than or equal to Zero.")},
        {"negative women",
         3,
         {{{15, 3}, QStringLiteral("-10")}},
         women + QStringLiteral("15 - 20 is less than or equal to Zero.")},
        {"definition 4 leaves column 3 unused",
         4,
         {{{15, 2}, QStringLiteral(".1")}, {{15, 3}, QString()}, {{16, 3}, QStringLiteral("x")}},
         QString()},
        {"no children dead refused like any zero",
         2,
         {{{16, 2}, QStringLiteral("0")}},
         data + QStringLiteral("20 - 25 contains a value which is less than or equal to Zero.")},
        {"text in a number cell reads 0",
         1,
         {{{21, 1}, QStringLiteral("many")}},
         data + QStringLiteral("45 - 50 contains a value which is less than or equal to Zero.")},
        {"a negative value",
         5,
         {{{18, 2}, QStringLiteral("-1")}},
         data + QStringLiteral("30 - 35 contains a value which is less than or equal to Zero.")},
        {"fewer born than surviving in two groups: the later is named",
         1,
         {{{16, 2}, QStringLiteral("900")}, {{19, 2}, QStringLiteral("4200")}},
         detected + QStringLiteral("35 - 40") + lessThan},
        {"as many born as surviving is accepted", 1, {{{16, 2}, QStringLiteral("800")}}, QString()},
        {"definition 2: more dead than born",
         2,
         {{{21, 2}, QStringLiteral("5001")}},
         detected + QStringLiteral("45 - 50") + lessThan},
        {"definition 3 has no such rule", 3, {{{21, 2}, QStringLiteral("9000")}}, QString()},
        {"definition 5: fewer born than surviving",
         5,
         {{{15, 2}, QStringLiteral("200")}},
         detected + QStringLiteral("15 - 20") + lessThan},
        {"definition 4: a proportion dead above 1",
         4,
         {{{17, 2}, QStringLiteral("1.01")}},
         detected + QStringLiteral("25 - 30.  The proportion dead cannot be greater than 1.")},
        {"definition 4: a proportion dead of 1 is accepted",
         4,
         {{{17, 2}, QStringLiteral("1")}},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Definition 0 chooses nothing, leaving the list empty.
        if (c.definition) define(c.definition);
        if (c.definition >= 4) {
            // Definitions 4 and 5 get averages 1 to 7 and a proportion or count of 0.1, which pass
            // every check; column 3 is typed but not used.
            typeData({1, 2, 3, 4, 5, 6, 7}, {.1, .1, .1, .1, .1, .1, .1}, kWomen);
        } else {
            // Definition 2 reads column 2 as children dead, so it gets dead counts instead of
            // survivors.
            typeData(kBorn,
                     c.definition == 2 ? std::array<double, 7>{10, 100, 300, 500, 700, 900, 1000}
                                       : kSurviving,
                     kWomen);
        }
        // Each case's cells overwrite the valid base data.
        for (const auto& [cell, text] : c.cells) ws->SS.SetText(cell.first, cell.second, text);
        // Without the table file an accepted input would stop on error 53.
        std::remove((env.programFolder() + kQtabFileName).toStdString().c_str());
        // Scrolling away first shows whether the message brings the faulty input back into view.
        ws->SS.SetTopRow(40);
        // Snapshot of every cell text, compared after a refused run to prove the worksheet is
        // untouched.
        const auto before = kalv::test::AllTexts(*ws);
        // Records each prompt and the view's top row and left column at the moment it is shown.
        ViewAtMessage boxes(*ws);
        calc.log = {};
        run();
        // An accepted case gets past the checks and meets only the missing table file, whose file
        // is then restored for the next case.
        if (c.message.isEmpty()) {
            ASSERT_EQ(boxes.prompts.size(), 1u);
            EXPECT_TRUE(boxes.prompts[0].contains(QStringLiteral("error number is 53 ")))
                << boxes.prompts[0].toStdString();
            kalv::test::writeFile((env.programFolder() + kQtabFileName).toStdString(),
                                  smallTables());
            continue;
        }
        // A refused case shows exactly its one message, never creates the component and changes no
        // cell.
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        EXPECT_TRUE(calc.log.events.empty());
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        // The data (rows 10 to 21) or the definition (row 8) in view.
        const int row = c.definition ? 10 : 8;
        ASSERT_EQ(boxes.tops.size(), 1u);
        // The expected row must lie within the nine rows shown from the recorded top.
        EXPECT_TRUE(boxes.tops[0] <= row && row <= boxes.tops[0] + 8) << boxes.tops[0];
        // The view is scrolled back to the first column as well.
        EXPECT_EQ(boxes.lefts[0], 0);
    }
}

TEST_F(QfiveRun, WritesBothResultAreas) {
    define(1);
    typeData(kBorn, kSurviving, kWomen);
    // The scripted fake fills every result array so each cell of both areas can be traced to one
    // value.
    calc.script("QFIVEX", [](kalv::test::ComponentArgs& a) {
        // 7-by-9 arrays are group-fastest: gj(2, 1) is 1 and gj(1, 2) is 7.
        auto gj = [](int g, int j) { return std::size_t((g - 1) + 7 * (j - 1)); };
        for (int g = 1; g <= 7; ++g) {
            a.reals("PDEAD")[std::size_t(g - 1)] = 0.1 * g;
            a.integers("IAGE")[std::size_t(g - 1)] = std::array{1, 2, 3, 5, 10, 15, 20}[g - 1];
            for (int j = 1; j <= 9; ++j) {
                a.reals("QX")[gj(g, j)] = 0.01 * g + 0.001 * j;
                a.reals("TX")[gj(g, j)] = g + j / 10.0;
                a.reals("REFDAT")[gj(g, j)] = 1990 - g - j / 100.0;
                a.reals("Q1Q0")[gj(g, j)] = 0.1 + g / 100.0 + j / 1000.0;
                a.reals("Q4Q1")[gj(g, j)] = 0.2 + g / 100.0 + j / 1000.0;
                a.reals("Q5Q0")[gj(g, j)] = 0.3 + g / 100.0 + j / 1000.0;
                a.reals("E0")[gj(g, j)] = 40 + g + j / 10.0;
            }
        }
        // Values at and beyond the limits of what is shown.
        a.reals("Q1Q0")[gj(1, 1)] = 0.999;
        a.reals("Q1Q0")[gj(2, 1)] = 0.9989;
        a.reals("Q4Q1")[gj(1, 2)] = 0;
        a.reals("Q5Q0")[gj(3, 3)] = -0.1;
        // e(0) 200 is shown as Out of range while 199.99 stays a number.
        a.reals("E0")[gj(1, 1)] = 200;
        a.reals("E0")[gj(2, 1)] = 199.99;
        // A zero q(x) in the first area is still shown as a number.
        a.reals("QX")[gj(1, 1)] = 0;
        // The first area shows CEB as the component returns it, not as passed.
        a.reals("CEB")[0] = 9.5;
    });
    // Background of a cell inside the second area, checked unchanged after the run.
    const Colour shade = ws->SS.CellBackColor(30, 30);
    run();
    EXPECT_TRUE(env.boxes.shown.empty());

    // First area: averages, proportion dead, age x, then q(x) and t(x) of each family.
    EXPECT_EQ(ws->SS.Value(15, 4), 9.5);
    for (int g = 1; g <= 7; ++g) {
        const int row = 14 + g;
        // Column 6 holds the proportion dead and column 7 the age x.
        EXPECT_EQ(ws->SS.Value(row, 6), 0.1 * g);
        EXPECT_EQ(ws->SS.Value(row, 7), (std::array{1, 2, 3, 5, 10, 15, 20}[g - 1]));
        for (int j = 1; j <= 9; ++j) {
            // Group 1, family 1 holds the zero q(x), checked on its own below.
            if (g > 1 || j > 1) {
                // Family j has q(x) in column 2j + 6 and t(x) in 2j + 7, so families 1 to 9 span
                // columns 8 to 25.
                EXPECT_EQ(ws->SS.Value(row, 2 * j + 6), 0.01 * g + 0.001 * j);
            }
            EXPECT_EQ(ws->SS.Value(row, 2 * j + 7), g + j / 10.0);
        }
    }
    EXPECT_TRUE(ws->SS.IsNumber(15, 8));
    EXPECT_EQ(ws->SS.DisplayText(15, 8), QStringLiteral("0.000"));
    // t(x) 2.1 of group 2, family 1 is shown with the column's one decimal.
    EXPECT_EQ(ws->SS.DisplayText(16, 9), QStringLiteral("2.1"));
    EXPECT_EQ(ws->SS.DisplayText(16, 4), QStringLiteral("0.800"));

    // Second area: each block's reference date and indicator, family by family.
    struct Block {
        int firstRow;
        double base;  // 0: e(0)
    };
    // Four blocks of ten rows, for q(1), q(1,4), q(5) and e(0), with groups at firstRow + g.
    for (const Block& b : {Block{14, 0.1}, Block{24, 0.2}, Block{34, 0.3}, Block{44, 0}}) {
        for (int g = 1; g <= 7; ++g)
            for (int j = 1; j <= 9; ++j) {
                const int row = b.firstRow + g;
                // Reference dates in columns 28 to 44, each indicator in the column to its right.
                EXPECT_EQ(ws->SS.Value(row, 2 * j + 26), 1990 - g - j / 100.0);
                const double v = b.base ? b.base + g / 100.0 + j / 1000.0 : 40 + g + j / 10.0;
                // Rows 16 and 46 of family 1 hold the edited 0.9989 and 199.99, checked
                // separately.
                const bool changed = (row == 16 || row == 46) && j == 1;
                const QString text = ws->SS.Text(row, 2 * j + 27);
                if (!changed && text != QStringLiteral("Out of range")) {
                    EXPECT_EQ(ws->SS.Value(row, 2 * j + 27), v) << row << "," << 2 * j + 27;
                }
            }
    }
    const std::pair<int, int> outOfRange[] = {{15, 29}, {25, 31}, {37, 33}, {45, 29}};
    for (const auto& [row, col] : outOfRange)
        EXPECT_EQ(ws->SS.Text(row, col), QStringLiteral("Out of range")) << row << "," << col;
    EXPECT_EQ(ws->SS.Value(16, 29), 0.9989);
    EXPECT_EQ(ws->SS.Value(46, 29), 199.99);
    int outOfRangeCells = 0;
    for (int r = 15; r <= 51; ++r)
        for (int c = 28; c <= 45; ++c)
            if (ws->SS.Text(r, c) == QStringLiteral("Out of range")) ++outOfRangeCells;
    // Only the four edge values in rows 15 to 51 and columns 28 to 45 are shown as Out of range.
    EXPECT_EQ(outOfRangeCells, 4);

    // Headings, formats and lines.
    const std::pair<std::pair<int, int>, const char*> headings[] = {
        {{10, 4}, "   Average"},
        {{13, 5}, "  Surviving"},
        {{13, 6}, "     Dead"},
        {{12, 7}, "         x"},
        {{10, 12}, "             Orvanta Models"},
        {{11, 21}, "      (Trussell Equations)"},
        {{12, 8}, "           Latin American"},
        {{12, 14}, "                Far East"},
        {{12, 24}, "                 South"},
        {{13, 24}, "           q(x)"},
        {{13, 25}, "           t(x)"},
        {{10, 27}, "       Age"},
        {{13, 27}, "    Woman"},
        {{10, 32}, "             Orvanta Models"},
        {{10, 41}, "     Coale-Demeny Model"},
        {{12, 28}, "           Latin American"},
        {{12, 38}, "                  West"},
        {{13, 44}, "   Ref. Date"},
        {{13, 45}, "           q(x)"},
        {{14, 27}, "Infant mortality rate (probability of dying between ages 0 and 1):  q(1)"},
        {{24, 27}, "Probability of dying between ages 1 and 5:  q(1,4)"},
        {{34, 27}, "Probability of dying by age 5:  q(5)"},
        {{44, 27}, "Life expectancy at birth:  e(0)"},
        {{15, 27}, "    15 - 20"},
        {{51, 27}, "    45 - 50"},
    };
    // Headings are compared with their leading spaces as the run writes them.
    for (const auto& [cell, text] : headings)
        EXPECT_EQ(ws->SS.Text(cell.first, cell.second), QString::fromLatin1(text))
            << cell.first << "," << cell.second;
    EXPECT_EQ(ws->SS.Text(10, 7), QString());
    EXPECT_EQ(ws->SS.ColFormat(4), QStringLiteral("0.000"));
    EXPECT_EQ(ws->SS.ColFormat(24), QStringLiteral("0.000"));
    EXPECT_EQ(ws->SS.ColFormat(25), QStringLiteral("0.0"));
    EXPECT_EQ(ws->SS.ColFormat(28), QStringLiteral("0.0"));
    EXPECT_EQ(ws->SS.ColFormat(45), QStringLiteral("0.000"));
    EXPECT_EQ(ws->SS.Edges(10, 27).Left, 1);
    EXPECT_EQ(ws->SS.Edges(10, 8).Top, 1);
    EXPECT_EQ(ws->SS.Edges(13, 45).Bottom, 1);
    EXPECT_EQ(ws->SS.CellBackColor(30, 30), shade);
    // The cursor is parked afterwards.
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);
}

TEST_F(QfiveRun, EachComponentCodeShowsItsInputAndMessageAfterTheResults) {
    struct Case {
        int code;
        int row;  // the input brought into view
        QString message;
    };
    const Case cases[] = {
        {1, 10,
         QStringLiteral("Error: Values for Average Number of Children Ever Born and Children "
                        "Surviving (whether input or calculated from input) must be greater than "
                        "0 and less than 10 and Children Surviving cannot be greater than Children "
                        "Ever Born.")},
        {2, 3, QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {3, 7,
         QStringLiteral("Error: Input value(s) for Mean Age at Childbearing outside the range of "
                        "15 and 50.  Missing or 0.0 value will default to 27.0")},
        {4, 5,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\". Gender can be 1. "
                        "Males, 2. Females or 3. Both sexes")},
        {5, 6, QStringLiteral("Error: Invalid or blank entry chosen for \"Sex ratio at birth\".")},
        // A damaged table file: no input to bring into view.
        {6, -1,
         QStringLiteral("Error: The model tables of \"qtables.txt\" cannot be used for one or "
                        "more families: each family block must have 2 to 100 lines, with e(0) "
                        "rising from line to line and every q(x) strictly between 0 and 1.  The "
                        "indicators of those families read \"Out of range\"; see the document "
                        "output.")},
        {7, -1, QString()},
    };
    define(1);
    typeData(kBorn, kSurviving, kWomen);
    // Captured by reference so each case's code reaches the scripted call.
    int answer = 0;
    calc.script("QFIVEX", [&answer](kalv::test::ComponentArgs& a) {
        // A result that must appear in cell (15, 8) whatever code comes back.
        a.reals("QX")[0] = 0.125;
        a.integer("IERROR") = answer;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        answer = c.code;
        // Emptying the cell first shows that this run wrote it.
        ws->SS.SetText(15, 8, QString());
        ws->SS.SetTopRow(40);
        // Top row 40 and left column 20 let a message that moves nothing be told apart from one
        // that brings an input into view.
        ws->SS.SetLeftCol(20);
        ViewAtMessage boxes(*ws);
        // Only the events are cleared here; the script stays in place for every case.
        calc.log.events.clear();
        run();
        // Released after the message; the results written whatever the code.
        EXPECT_EQ(calc.log.events, (std::vector<std::string>{"create", "QFIVEX", "release"}));
        EXPECT_EQ(ws->SS.Value(15, 8), 0.125);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // Code 6, about the table file, leaves the view where it was.
        if (c.row < 0) {
            EXPECT_EQ(boxes.tops[0], 40);
            EXPECT_EQ(boxes.lefts[0], 20);
            continue;
        }
        EXPECT_TRUE(boxes.tops[0] <= c.row && c.row <= boxes.tops[0] + 8) << boxes.tops[0];
        EXPECT_EQ(boxes.lefts[0], 0);
    }
}

TEST_F(QfiveRun, RunTimeErrorsStopTheRunBeforeAnyCellChanges) {
    struct Case {
        const char* what;
        int error;
        std::string tables;  // empty: no file
        com::HRESULT createResult, callResult;
        QString year;
    };
    const Case cases[] = {
        {"no table file", err::FileNotFound, "", com::S_OK, com::S_OK, QStringLiteral("1990")},
        {"a run of 101 lines", err::SubscriptOutOfRange,
         "0\r\n101\r\n" +
             [] {
                 std::string s;
                 // The block announces 101 lines, one more than a run of QTAB holds, and ends the
                 // run on subscript out of range.
                 for (int i = 0; i < 101; ++i) s += "      1   20  0.1\r\n";
                 return s;
             }(),
         com::S_OK, com::S_OK, QStringLiteral("1990")},
        {"the component cannot be made", 429, smallTables(), com::E_FAIL, com::S_OK,
         QStringLiteral("1990")},
        {"the call fails on its arrays", err::InvalidProcedureCall, smallTables(), com::S_OK,
         com::E_INVALIDARG, QStringLiteral("1990")},
        {"a year beyond the 4-byte range", err::Overflow, smallTables(), com::S_OK, com::S_OK,
         QStringLiteral("3E9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        define(1);
        typeData(kBorn, kSurviving, kWomen);
        ws->SS.SetText(qfive::kYear, c.year);
        const std::string path = (env.programFolder() + kQtabFileName).toStdString();
        // Removing first means a case with no tables really has no file.
        std::remove(path.c_str());
        if (!c.tables.empty()) kalv::test::writeFile(path, c.tables);
        calc.log = {};
        calc.log.createResult = c.createResult;
        calc.log.callResult = c.callResult;
        env.boxes.shown.clear();
        // A marker report that must survive a failed run.
        ws->DocStyleOutput.Text.Set(QStringLiteral("earlier report"));
        const auto before = kalv::test::AllTexts(*ws);
        run();
        // Every failure stops before any cell changes.
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        // The message names the run-time error number.
        EXPECT_TRUE(
            env.boxes.prompts()[0].contains(QStringLiteral("error number is %1 and").arg(c.error)))
            << env.boxes.prompts()[0].toStdString();
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("earlier report"));
    }
}

}  // namespace
}  // namespace kalv::app
