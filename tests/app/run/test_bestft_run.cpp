// The BESTFT run on a worksheet laid out by the BESTFT template, with the recording stand-in for
// the library and model-table files of its own: the level search and m(x,n) conversion of the
// New families, the fitted values, one life table per fit, the messages of both methods, and
// the run-time errors that leave the worksheet unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "applications/bestft_layout.h"
#include "common/numbers.h"
#include "fake_component.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

using test::FakeLibrary;
using test::RunEnvironment;

// The model tables of the tests: q(x,n) falling with the level, m(x,n) a tenth above, a(x,n)
// 0.3, 1.5 and 2.5.
double modelValue(int b, int s, int f, int L, int k) {
    // Worked value: group k = 1, level 81, sex 1, family 1 gives 0.001 × 1 × 1 × 1.11 = 0.00111;
    // level 1 multiplies it by 9. Every q(x,n) falls strictly as the level rises, so levels differ
    // in each group, and the largest, 0.018 × 9 × 1.29 ≈ 0.209, stays below 1.
    const double q = 0.001 * k * (1 + (81 - L) / 10.0) * (1 + 0.1 * s + 0.01 * f);
    if (b == 1) return q;
    if (b == 2) return q * 1.1;
    // Block 3 is a(x,n): 0.3 for group 1, 1.5 for group 2 and 2.5 for every later group.
    return k == 1 ? 0.3 : k == 2 ? 1.5 : 2.5;
}

// The three lines are joined by carriage returns, as the message box shows them.
const QString kOutside = QStringLiteral("Error: Input value(s) outside the range of 0 and 1") +
                         u'\r' + QStringLiteral("or") + u'\r' +
                         QStringLiteral("values are missing.");

struct BestftRun : ::testing::Test {
    BestftRun() {
        ws = test::TemplateWorksheet(2);
        ws->SS.SetText(bestft::kTitle, QStringLiteral("Fitted"));
        // Three blocks of model tables: q(x,n), m(x,n) and a(x,n), in the order of modelValue's
        // `b`.
        writeModelFile(3, modelValue);
        // BESTFT: fit c gives 0.01 c + 0.001 i + 0.0000049 in group i, for NMAX groups.
        lib.script("BESTFT", [this](test::CallArgs& a) {
            // CF holds three fits per group, fit c of group i at (c − 1) + 3(i − 1); fit 1 of
            // group 1 is 0.01 + 0.001 + 0.0000049 = 0.0110049, which the worksheet rounds to
            // 0.011.
            std::span<double> cf = a.reals("CF");
            for (int c = 1; c <= 3; ++c)
                for (int i = 1; i <= nmax; ++i)
                    cf[(c - 1) + 3 * (i - 1)] = 0.01 * c + 0.001 * i + 0.0000049;
            // NMAX is set on the way back and tells the run how many groups were fitted.
            a.integer("NMAX") = nmax;
            a.integer("IERROR") = bestftCode;
        });
        // LIFTB: a table whose values tell the fit; l(x) falls from 100000.
        lib.script("LIFTB", [this](test::CallArgs& a) {
            // `fit` counts the LIFTB calls of one run and picks each call's code from liftbCodes;
            // run() resets it to 0.
            ++fit;
            std::span<double> t = a.reals("ARRAY");
            for (int r = 1; r <= 101; ++r) {
                // ARRAY holds 101 rows by 9 columns, stored column after column with a stride of
                // 101; every entry of column j in fit 2 is 2000 + j.
                for (int j = 1; j <= 9; ++j) t[(r - 1) + (j - 1) * 101] = 1000.0 * fit + j;
                // Column 3 is overwritten with l(x): 100000 at the first row down to 10000 at row
                // 101, or 0 throughout for the fit named by liftbZeros.
                t[(r - 1) + 2 * 101] = liftbZeros == fit ? 0 : 100000.0 - 900.0 * (r - 1);
            }
            a.integer("IERROR") = liftbCodes[std::size_t(fit - 1)];
        });
    }
    void writeModelFile(int blocks, const std::function<double(int, int, int, int, int)>& v) {
        test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv",
                        test::ModelTableFileText(blocks, v));
    }
    // The combo variables are set directly rather than chosen through the cells; −1 means no
    // choice, as the missing-choice test uses.
    void choose(int sex, int family, int dataType) {
        ws->ComboVariableSex = sex;
        ws->ComboVariableRegion = family;
        ws->ComboVariableDataType = dataType;
    }
    // An observed value, or with `block` a value of the user-defined model.
    void input(int group, double value, const CellRange& block = bestft::kObserved) {
        // Seventeen significant digits make the typed text read back as the same double, which the
        // level search needs, since it matches the model's exact values.
        ws->SS.SetText(block.Row1 - 1 + group, block.Col1, QString::number(value, 'g', 17));
    }
    void run() {
        fit = 0;
        RunWorksheetCommand(*ws);
    }
    // The first BESTFT call of the log; a test that expects one fails with out_of_range when the
    // run never reached it.
    const test::RecordedCall& bestftCall() const {
        for (const auto& c : lib.log.calls)
            if (c.method == "BESTFT") return c;
        throw std::out_of_range("no BESTFT call");
    }
    std::vector<const test::RecordedCall*> liftbCalls() const {
        std::vector<const test::RecordedCall*> calls;
        for (const auto& c : lib.log.calls)
            if (c.method == "LIFTB") calls.push_back(&c);
        return calls;
    }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // By default the library fits all 18 groups and every call returns code 0.
    int nmax = 18, bestftCode = 0, fit = 0, liftbZeros = 0;
    std::array<int, 3> liftbCodes{};
};

TEST_F(BestftRun, NewFamilyLevelBecomesThePattern) {
    // Level 41 of family 1 equals level 40 in groups 1 to 5, where the inputs are; level 60 of
    // family 9 has an m(0,1) of exactly 1, which is turned into q(0,1) as any other rate.
    const auto model = [](int b, int s, int f, int L, int k) {
        // Level 41 of family 1 copies level 40 in groups 1 to 5, so inputs in those groups alone
        // match two levels equally.
        if (f == 1 && L == 41 && k <= 5) return modelValue(b, s, f, 40, k);
        // With m(0,1) = 1 the conversion gives n·m / (1 + (n − a)·m) = 1 / (1 + 0.7) ≈ 0.588 for
        // group 1 (n = 1, a = 0.3).
        if (b == 2 && f == 9 && L == 60 && k == 1) return 1.0;
        return modelValue(b, s, f, L, k);
    };
    writeModelFile(3, model);
    struct Case {
        const char* what;
        int family, sex, dataType;
        std::vector<int> groups;  // typed as the model's values of this level
        int level;
        int block;   // the block the inputs come from
        int chosen;  // the level whose q(x,n) becomes the pattern
    };
    const Case cases[] = {
        {"q(x,n) equal to level 40", 12, 2, 0, {1, 2, 3, 10, 18}, 40, 1, 40},
        {"m(x,n) equal to level 60, m(0,1) = 1", 18, 1, 1, {1, 2, 7}, 60, 2, 60},
        {"two levels with the same sum: the lower", 10, 1, 0, {1, 2, 3, 4, 5}, 41, 1, 40},
        {"the first level", 12, 1, 0, {3, 9}, 1, 1, 1},
        {"the last level", 12, 2, 0, {4, 11}, 81, 1, 81},
        {"the first group alone decides", 11, 1, 0, {1}, 30, 1, 30},
        {"the last group alone decides", 11, 2, 0, {18}, 70, 1, 70},
        {"an m(0,1) of exactly 1 alone decides", 18, 1, 1, {1}, 60, 2, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(2);
        choose(c.sex, c.family, c.dataType);
        // Families 10 to 18 stand for the model file's families 1 to 9.
        const int f = c.family - 9;
        for (int i : c.groups) input(i, model(c.block, c.sex, f, c.level, i));
        lib.log.calls.clear();
        run();
        const test::RecordedCall& call = bestftCall();
        // For a New family the library gets NREG 0 and the chosen level's q(x,n) in AVE for all 18
        // groups, not only the typed ones.
        EXPECT_EQ(call.arg("NREG").integer, 0);
        for (int i = 1; i <= 18; ++i) {
            EXPECT_EQ(call.element("AVE", i), model(1, c.sex, f, c.chosen, i)) << i;
            const bool given = std::find(c.groups.begin(), c.groups.end(), i) != c.groups.end();
            double expected = 0;
            if (given && c.dataType == 0) expected = model(1, c.sex, f, c.level, i);
            if (given && c.dataType == 1) {
                // m(x,n) as q(x,n) with the chosen level's a(x,n).
                const double n = i == 1 ? 1 : i == 2 ? 4 : 5;
                const double a = model(3, c.sex, f, c.chosen, i);
                const double m = model(2, c.sex, f, c.level, i);
                expected = n * m / (1 + (n - a) * m);
            }
            // A tolerance of a few units in the last place, since the conversion's arithmetic need
            // not run in the same order as this line's.
            EXPECT_DOUBLE_EQ(call.element("QXMX", i), expected) << i;
        }
    }
}

TEST_F(BestftRun, OrvantaAndUserPatternsGoAsTyped) {
    // Observed m(x,n) for family 3: no conversion, no model file needed.
    std::remove((env.programFolder().toStdString() + "MLTQMA.csv").c_str());
    choose(1, 3, 1);
    // The user model's title is passed as LBLAVE even when family 3 is chosen.
    ws->SS.SetText(bestft::kUserModelTitle, QStringLiteral("unused label"));
    input(1, 0.05);
    input(4, 0.002);
    input(4, 0.3, bestft::kUserModel);
    run();
    const test::RecordedCall& call = bestftCall();
    EXPECT_EQ(call.arg("NREG").integer, 3);
    EXPECT_EQ(call.arg("NSEX").integer, 1);
    EXPECT_EQ(call.element("QXMX", 1), 0.05);
    EXPECT_EQ(call.element("QXMX", 4), 0.002);
    EXPECT_EQ(call.element("AVE", 4), 0.3);
    EXPECT_EQ(call.arg("LBLAVE").text, u"unused label" + std::u16string(80, u' '));
    EXPECT_EQ(call.arg("LABEL").text, u"Fitted" + std::u16string(80, u' '));
    // NMAX and NPLT go as 0 and are filled in by the library.
    EXPECT_EQ(call.arg("NMAX").integer, 0);
    EXPECT_EQ(call.arg("NPLT").integer, 0);
    EXPECT_EQ(call.arg("IOPENF").integer, 1);
    EXPECT_TRUE(env.boxes.shown.empty());
}

TEST_F(BestftRun, EachFitIsWrittenAndExtendedToAge100) {
    choose(2, 1, 0);
    input(1, 0.05);
    input(9, 0.01);
    // Traces of three fits of an earlier run.
    ws->SS.Select(70, 8, 70, 17);
    ws->SS.CellBorder(0, 0, 1, 0, 1, 0, 0);
    ws->SS.SetText(28, 6, QStringLiteral("old"));
    ws->SS.SetText(90, 12, QStringLiteral("old"));
    run();
    // Two inputs: two fits, each from an object of its own.
    EXPECT_EQ(lib.log.events,
              (std::vector<std::string>{"create", "BESTFT", "release", "create", "LIFTB", "create",
                                        "release", "LIFTB", "release"}));
    EXPECT_EQ(ws->SS.Text(7, 4), QStringLiteral("    Predicted q(x,n) values based on"));
    EXPECT_EQ(ws->SS.Text(9, 6), QStringLiteral("components"));
    EXPECT_EQ(ws->SS.Value(11, 4), 0.011);  // rounded to 5 decimals
    // Fit 2 of group 18 is 0.0380049, rounded to 0.038 in row 28, column 5; column 6, for a third
    // fit, is emptied.
    EXPECT_EQ(ws->SS.Value(28, 5), 0.038);
    EXPECT_EQ(ws->SS.Text(28, 6), QString());
    EXPECT_EQ(ws->SS.Text(90, 12), QString());
    // The earlier run's border on the third fit's table row is removed.
    EXPECT_EQ(ws->SS.Edges(70, 10).Top, 0);

    const auto calls = liftbCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (int c = 1; c <= 2; ++c) {
        SCOPED_TRACE(c);
        const test::RecordedCall& call = *calls[std::size_t(c - 1)];
        const std::u16string count = c == 1 ? u"one" : u"two";
        EXPECT_EQ(call.arg("LABEL").text,
                  u"Predicted q(x,n) values extrapolated to age 100+ based on " + count +
                      u" component fit");
        EXPECT_EQ(call.arg("NPG").integer, 0);
        EXPECT_EQ(call.arg("NFIN").integer, 85);
        EXPECT_EQ(call.arg("NUMOUT").integer, 100);
        EXPECT_EQ(call.arg("NTYPE").integer, 1);
        EXPECT_EQ(call.arg("NSEX").integer, 2);
        EXPECT_EQ(call.arg("NPLT").integer, 2);
        EXPECT_EQ(call.arg("IOPENF").integer, 1);
        // Fitted values sit at the element of each group's first age plus one: group 1 at element
        // 1 and group 18, age 80, at element 81, with the elements between (such as 3) and beyond
        // (such as 86) left at 0.
        EXPECT_EQ(call.element("QXMX", 1), roundHalfEven(0.01 * c + 0.001 + 0.0000049, 5));
        EXPECT_EQ(call.element("QXMX", 81), roundHalfEven(0.01 * c + 0.018 + 0.0000049, 5));
        EXPECT_EQ(call.element("QXMX", 3), 0);
        EXPECT_EQ(call.element("QXMX", 86), 0);
        // Fit c's table starts at row 10 + 30(c − 1): rows 10, 40 and 70, with its label one row
        // above.
        const int H = 30 * (c - 1) + 10;
        EXPECT_EQ(ws->SS.Text(H - 1, 8), QString::fromStdU16String(call.arg("LABEL").text));
        EXPECT_EQ(ws->SS.Text(H, 8), QStringLiteral("       Age"));
        // Ages 0, 1, 5, 10, …, 100 fill 22 rows, so age 100 is the 22nd row below the heading.
        EXPECT_EQ(ws->SS.Value(H + 22, 8), 100);
        // ARRAY's first column, 1000c + 1, appears in worksheet column 9, right of the ages in
        // column 8.
        EXPECT_EQ(ws->SS.Value(H + 1, 9), 1000.0 * c + 1);
        EXPECT_EQ(ws->SS.Text(H + 26, 9),
                  QStringLiteral("Last entry of S(x,n) is S( 95+,5) = T( 100) / T( 95)"));
        EXPECT_EQ(ws->SS.Text(H, 19), QStringLiteral("        Summary table"));
        EXPECT_TRUE(ws->SS.IsNumber(H + 6, 20));
    }
    EXPECT_EQ(ws->SS.Text(70, 8), QString());
    EXPECT_EQ(ws->SS.ColFormat(20), QStringLiteral("0.00000"));
    // The report is BESTFT's, followed by what each LIFTB call left in its place.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(),
              QStringLiteral("Report of the fake BESTFT\nReport of the fake LIFTB\n"
                             "Report of the fake LIFTB\n"));
    EXPECT_TRUE(env.boxes.shown.empty());
}

TEST_F(BestftRun, TheOpenAgeGroupOfAUserPatternFollowsItsFit) {
    struct Case {
        int nmax;
        int nfin;
    };
    // A fit that ends before age 50 still has its open age group at 55.
    for (const Case& c : {Case{18, 85}, Case{14, 65}, Case{16, 75}, Case{12, 55}, Case{11, 55}}) {
        SCOPED_TRACE(c.nmax);
        ws = test::TemplateWorksheet(2);
        // Family 0 is the user-defined pattern.
        choose(1, 0, 0);
        input(1, 0.05);
        nmax = c.nmax;
        lib.log.calls.clear();
        run();
        ASSERT_EQ(liftbCalls().size(), 1u);
        EXPECT_EQ(liftbCalls()[0]->arg("NFIN").integer, c.nfin);
    }
}

TEST_F(BestftRun, NoInputMakesNoLifeTable) {
    choose(1, 1, 0);
    nmax = 18;
    ws->SS.SetText(20, 12, QStringLiteral("old"));
    ws->SS.Select(40, 8, 40, 17);
    ws->SS.CellBorder(0, 0, 1, 0, 1, 0, 0);
    // With no observed value there is nothing to extend, so no LIFTB object is made.
    run();
    EXPECT_TRUE(liftbCalls().empty());
    // The fit-count heading is still written, while the fitted-value column stays empty.
    EXPECT_EQ(ws->SS.Text(8, 4), QStringLiteral("       one"));
    EXPECT_EQ(ws->SS.Text(11, 4), QString());
    // The old text in the life-table area is cleared even without a life table.
    EXPECT_EQ(ws->SS.Text(20, 12), QString());
    // Only the lines of a third fit go with no fit at all.
    EXPECT_EQ(ws->SS.Edges(40, 10).Top, 1);
}

TEST_F(BestftRun, BestftCodesStopTheRunAfterTheirMessage) {
    struct Case {
        int code;
        int row;
        QString message;
    };
    const Case cases[] = {
        {1, bestft::kValues.Row1,
         QStringLiteral("Error: Input q(x,n) or model value(s) outside the range of 0 and 1") +
             u'\r' + QStringLiteral("or") + u'\r' +
             QStringLiteral("model has missing values within input series.")},
        {2, bestft::kChoices.Row1,
         QStringLiteral(
             "Error: Invalid or blank entry chosen for \"sex\" and/or \"model pattern\".")},
        {3, bestft::kValuesTo65.Row1,
         QStringLiteral("User defined model must have valid entries for all ages groups up to a "
                        "minimum of 60-65.")},
        {7, -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ws = test::TemplateWorksheet(2);
        choose(1, 0, 0);
        input(1, 0.05);
        input(2, 0.01);
        bestftCode = c.code;
        // Only two groups fitted; fit 2 of group 2 gives 0.0220049, which is still written as
        // 0.022 before the code stops the run.
        nmax = 2;
        // Scrolled down, so TopRow shows that the run brings the input range back into view for
        // its message.
        ws->SS.SetTopRow(60);
        env.boxes.shown.clear();
        lib.log.calls.clear();
        lib.log.events.clear();
        run();
        EXPECT_TRUE(liftbCalls().empty());
        // The BESTFT object is released even when its code stops the run.
        EXPECT_EQ(lib.log.events.back(), "release");
        EXPECT_EQ(ws->SS.Value(12, 5), 0.022);  // the fitted values stay
        // Code 7 stops without any message.
        if (c.row < 0) {
            EXPECT_TRUE(env.boxes.shown.empty());
            continue;
        }
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        EXPECT_LE(ws->SS.TopRow(), c.row);
    }
}

TEST_F(BestftRun, EachFitShowsItsOwnLiftbMessageAndTheNextFitGoesOn) {
    choose(1, 2, 0);
    for (int i = 1; i <= 5; ++i) input(i, 0.01 * i);
    // The fits' codes in call order: fit 1 succeeds, fits 2 and 3 each give their own message, and
    // neither stops the fit that follows.
    liftbCodes = {0, 5, 6};
    run();
    ASSERT_EQ(liftbCalls().size(), 3u);
    // The tables of fits 2 and 3 (rows 41 and 71) are written despite their codes: 1000 × 2 + 1
    // and 1000 × 3 + 1.
    EXPECT_EQ(ws->SS.Value(41, 9), 2001);
    EXPECT_EQ(ws->SS.Value(71, 9), 3001);
    EXPECT_EQ(
        env.boxes.prompts(),
        (std::vector<QString>{
            QStringLiteral("Error: Interpolation limit exceeded while attempting to fit a "
                           "regression curve through data points at the older ages.  Please check "
                           "input data."),
            QStringLiteral("Error: Mortality rates at older ages do not increase monotonically.  "
                           "Please check input data.")}));

    // A refused fit leaves l(x) at 0: its summary shows the not-available text and its own
    // message still comes.
    ws = test::TemplateWorksheet(2);
    choose(1, 2, 0);
    input(1, 0.05);
    liftbCodes = {4, 0, 0};
    // Fit 1 returns l(x) of 0 in every row together with code 4.
    liftbZeros = 1;
    env.boxes.shown.clear();
    run();
    EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{kOutside});
    // Row 11, column 20 is the summary value that needs l(x); with l(x) at 0 it shows N.A.
    EXPECT_EQ(ws->SS.Text(11, 20), QStringLiteral("     N.A."));
    EXPECT_EQ(ws->SS.Text(16, 19), QStringLiteral("q(60,20)="));
}

TEST_F(BestftRun, ANewFamilyWithoutItsChoicesNamesTheMissingOne) {
    struct Case {
        const char* what;
        int sex, dataType;
        QString message;
        Cell shown;
    };
    const Case cases[] = {
        {"no sex", -1, 0, QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\"."),
         bestft::kSex},
        {"no data type", 1, -1,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Selected data type\"."),
         bestft::kDataType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(2);
        // Family 12 is a New family, so sex and data type are both needed before the model file is
        // read.
        choose(c.sex, 12, c.dataType);
        input(3, 0.004);
        ws->SS.SetTopRow(60);
        const auto before = test::AllTexts(*ws);
        test::ViewAtMessage seen(*ws);
        lib.log.events.clear();
        run();
        EXPECT_EQ(seen.prompts, std::vector<QString>{c.message});
        // The message box shows with the missing choice's cell in view, after the run scrolled
        // from row 60.
        EXPECT_TRUE(seen.cellInView(c.shown.Row, c.shown.Col));
        EXPECT_EQ(test::AllTexts(*ws), before);
        EXPECT_TRUE(lib.log.events.empty());
    }
}

TEST_F(BestftRun, RunTimeErrorsLeaveTheWorksheetUnchanged) {
    const QString opening =
        QStringLiteral("Error handler was activated when clicking toolbar,\r\n");
    struct Case {
        const char* what;
        int sex, family, dataType;
        int fileBlocks;  // 0: no file
        QString trap;
    };
    const Case cases[] = {
        {"no model-table file", 1, 12, 0, 0,
         opening + QStringLiteral("error number is 53 and error message is:\r\nFile not found")},
        {"block 1 only", 1, 12, 0, 1,
         opening + QStringLiteral("error number is 62 and error message is:\r\nInput past end of "
                                  "file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(2);
        choose(c.sex, c.family, c.dataType);
        input(3, 0.004);
        // Removed in every case, so a case without blocks runs with no model-table file at all.
        std::remove((env.programFolder().toStdString() + "MLTQMA.csv").c_str());
        // One block holds only the q(x,n) tables, and reading the file runs out before the m(x,n)
        // and a(x,n) blocks.
        if (c.fileBlocks > 0) writeModelFile(c.fileBlocks, modelValue);
        const auto before = test::AllTexts(*ws);
        env.boxes.shown.clear();
        lib.log.events.clear();
        run();
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.trap});
        EXPECT_EQ(test::AllTexts(*ws), before);
        // The failure comes while the model file is read, before any library object is created, so
        // nothing on the worksheet moves.
        EXPECT_TRUE(lib.log.events.empty());
    }
}

}  // namespace
}  // namespace kalv::app
