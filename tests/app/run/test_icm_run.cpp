// The ICM run on a worksheet laid out by the ICM template, with the recording stand-in for the
// library: the three inputs and the arrays passed, the single-year table and parameters written
// back, and the scroll and message of each code.
#include <gtest/gtest.h>

#include <array>

#include "applications/icm_layout.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;

// The three parts are joined with carriage returns, not newlines.
const QString kIcmOutside = QStringLiteral("Error: Input value(s) outside the range of 0 and 1") +
                            u'\r' + QStringLiteral("or") + u'\r' +
                            QStringLiteral("values are missing.");

struct IcmRun : ::testing::Test {
    IcmRun() {
        // Template 9 lays out the ICM worksheet used by every test here.
        ws = kalv::test::TemplateWorksheet(9);
        ws->SS.SetText(icm::kTitle, QStringLiteral("Under five"));
        // Like the library: code 1 when an input is not strictly between 0 and 1, the result
        // arrays then as passed; otherwise the answer below.
        lib.script("ICM", [this](kalv::test::CallArgs& a) {
            std::span<double> q = a.reals("QXMX");
            for (int i = 0; i < 3; ++i) {
                // The negated form also catches NaN, since every comparison with NaN is false.
                if (!(q[i] > 0 && q[i] < 1)) {
                    a.integer("IERROR") = 1;
                    // Returns before writing, so SLX, T and QS stay as passed in.
                    return;
                }
            }
            std::span<double> slx = a.reals("SLX"), t = a.reals("T"), qs = a.reals("QS");
            // Reads slx_ at each call, so a test can change it between runs as the test at 465
            // does.
            for (int i = 0; i < 6; ++i) slx[i] = slx_[i];
            // qs[0] is 0.0123456 and qs[4] is 0.061728, which the worksheet rounds to 0.01235 and
            // 0.06173.
            for (int i = 0; i < 6; ++i) qs[i] = 0.0123456 * (i + 1);
            // t[0] is 1.234567 and t[2] is 3.703701, which round to 1.23457 and 3.7037.
            for (int i = 0; i < 8; ++i) t[i] = 1.234567 * (i + 1);
            a.integer("IERROR") = answer;
        });
    }
    // The three inputs go in consecutive rows of the first column of icm::kProbabilities.
    void typeInputs(const QString& q0, const QString& q1, const QString& q5) {
        const CellRange& q = icm::kProbabilities;
        ws->SS.SetText(q.Row1, q.Col1, q0);
        ws->SS.SetText(q.Row1 + 1, q.Col1, q1);
        ws->SS.SetText(q.Row1 + 2, q.Col1, q5);
    }
    void run() { RunWorksheetCommand(*ws); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    int answer = 0;
    // The .5 and .25 fractions exercise rounding: 95500.5 rounds to 95500 and 94900.5 to 94900
    // (halves to even), 94600.25 to 94600.
    std::array<double, 6> slx_ = {100000, 95500.5, 94900.5, 94600.25, 94400, 94300};
};

TEST_F(IcmRun, PassesTheThreeInputsAndWritesTheTableBesideThem) {
    typeInputs(QStringLiteral("0.045"), QStringLiteral(" .011"), QStringLiteral(".0034"));
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "ICM", "release"}));
    const kalv::test::RecordedCall& c = lib.log.lastCall();
    EXPECT_EQ(c.arg("LABEL").text, u"Under five" + std::u16string(80, u' '));
    // QXMX has 18 elements and only the first three carry inputs; " .011" with its leading blank
    // still parses.
    EXPECT_EQ(c.arg("QXMX").reals, (std::vector<double>{0.045, 0.011, 0.0034, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.arg("SLX").reals.size(), 6u);
    EXPECT_EQ(c.arg("T").reals.size(), 8u);
    EXPECT_EQ(c.arg("QS").reals.size(), 6u);
    EXPECT_EQ(c.arg("NPLT").integer, 0);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);

    // The table's headings sit in rows 4 and 5 from column 3; data begins at row 7.
    EXPECT_EQ(ws->SS.Text(5, 3), QStringLiteral("Age Group"));
    EXPECT_EQ(ws->SS.Text(5, 4), QStringLiteral("       l(x)"));
    EXPECT_EQ(ws->SS.Text(5, 5), QStringLiteral("    q(x,1)"));
    EXPECT_EQ(ws->SS.Text(4, 6), QStringLiteral("Interpolation"));
    EXPECT_EQ(ws->SS.Text(5, 6), QStringLiteral("Parameters"));
    EXPECT_EQ(ws->SS.Edges(4, 3).Top, 1);
    EXPECT_EQ(ws->SS.Edges(5, 6).Bottom, 1);
    EXPECT_EQ(ws->SS.Edges(4, 3).Bottom, 0);
    // Ages 0 to 5, l(x) rounded to whole numbers (halves to even) and shown with separators.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ws->SS.Value(7 + i, 3), i);
    EXPECT_EQ(ws->SS.Value(8, 4), 95500);
    EXPECT_EQ(ws->SS.Value(9, 4), 94900);
    EXPECT_EQ(ws->SS.Value(10, 4), 94600);
    // The #,### column format adds thousands separators to the display text only.
    EXPECT_EQ(ws->SS.DisplayText(7, 4), QStringLiteral("100,000"));
    EXPECT_EQ(ws->SS.DisplayText(8, 4), QStringLiteral("95,500"));
    // q(x,1) for ages 0 to 4 and three parameters, rounded to 5 decimals.
    EXPECT_EQ(ws->SS.Value(7, 5), 0.01235);
    EXPECT_EQ(ws->SS.Value(11, 5), 0.06173);
    // Only five of the six QS values (ages 0 to 4) are written.
    EXPECT_EQ(ws->SS.Text(12, 5), QString());
    EXPECT_EQ(ws->SS.Value(7, 6), 1.23457);
    EXPECT_EQ(ws->SS.Value(9, 6), 3.7037);
    // Only three of the eight T values are written as parameters.
    EXPECT_EQ(ws->SS.Text(10, 6), QString());
    EXPECT_EQ(ws->SS.ColFormat(4), QStringLiteral("#,###"));
    EXPECT_EQ(ws->SS.ColFormat(5), QStringLiteral("0.00000"));
    EXPECT_EQ(ws->SS.ColFormat(6), QStringLiteral("0.00000"));
    // After the run the cursor is at row 0, column 1.
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake ICM\n"));
}

TEST_F(IcmRun, InputsOutsideZeroToOneGetCode1WithZeroResults) {
    struct Case {
        const char* what;
        QString q0, q1, q5;
    };
    const Case cases[] = {
        {"all empty", QString(), QString(), QString()},
        {"exactly 0", QStringLiteral("0"), QStringLiteral(".01"), QStringLiteral(".003")},
        {"exactly 1", QStringLiteral(".04"), QStringLiteral("1"), QStringLiteral(".003")},
        {"a text", QStringLiteral(".04"), QStringLiteral(".01"), QStringLiteral("n/a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new worksheet so earlier inputs cannot linger.
        ws = kalv::test::TemplateWorksheet(9);
        typeInputs(c.q0, c.q1, c.q5);
        ws->SS.SetTopRow(35);
        env.boxes.shown.clear();
        run();
        // Each bad input gives exactly one message, the code-1 text.
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{kIcmOutside});
        // The block still shows ages 0 to 5 with zero results.
        EXPECT_EQ(ws->SS.Value(12, 3), 5);
        // A zero under #,### displays as an empty string.
        EXPECT_EQ(ws->SS.Value(7, 4), 0);
        EXPECT_EQ(ws->SS.DisplayText(7, 4), QString());
        EXPECT_EQ(ws->SS.Value(7, 5), 0);
        // Rows 5 to 10 of column 1 were brought into view.
        EXPECT_LE(ws->SS.TopRow(), 5);
        // The library object is released on the error path as well.
        EXPECT_EQ(lib.log.liveObjects, 0);
    }
}

TEST_F(IcmRun, AFitThatDoesNotConvergeIsAWarningAndOtherCodesOnlyScroll) {
    typeInputs(QStringLiteral(".045"), QStringLiteral(".011"), QStringLiteral(".0034"));
    answer = 2;
    run();
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("Warning: ICM was not able to fit a curve "
                                                  "through the input data points.  Please check "
                                                  "input values.")});
    // Code 2 is only a warning: the table is still written.
    EXPECT_EQ(ws->SS.Value(8, 4), 95500);

    env.boxes.shown.clear();
    // Code 3 shows no message but still scrolls the inputs into view.
    answer = 3;
    ws->SS.SetTopRow(35);
    run();
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_LE(ws->SS.TopRow(), 5);
}

TEST_F(IcmRun, ARunAfterAnotherOverwritesExactlyTheSameCells) {
    typeInputs(QStringLiteral(".045"), QStringLiteral(".011"), QStringLiteral(".0034"));
    run();
    // AllTexts lists cells row by row, so element i is row i / cols, column i % cols.
    const auto first = kalv::test::AllTexts(*ws);
    slx_ = {100000, 90000, 89000, 88000, 87000, 86000};
    run();
    const auto second = kalv::test::AllTexts(*ws);
    ASSERT_EQ(first.size(), second.size());
    const int cols = ws->SS.Cols();
    for (std::size_t i = 0; i < first.size(); ++i) {
        const int row = int(i) / cols, col = int(i) % cols;
        if (first[i] != second[i]) {
            // Only l(x) for ages 1 to 5 (rows 8 to 12, column 4) may change; age 0 stays 100000 in
            // both runs.
            EXPECT_TRUE(row >= 8 && row <= 12 && col == 4) << row << "," << col;
        }
    }
}

TEST_F(IcmRun, ANumberTooLargeForADoubleIsReportedBeforeTheLibrary) {
    // 1e999 does not fit in a double, so the conversion fails before any library call.
    typeInputs(QStringLiteral("1e999"), QStringLiteral(".011"), QStringLiteral(".0034"));
    const auto before = kalv::test::AllTexts(*ws);
    run();
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_EQ(kalv::test::AllTexts(*ws), before);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("Error handler was activated when clicking "
                                                  "toolbar,\r\nerror number is 6 and error "
                                                  "message is:\r\nOverflow")});
}

}  // namespace
}  // namespace kalv::app
