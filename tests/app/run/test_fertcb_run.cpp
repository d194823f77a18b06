// The FERTCB run on a worksheet laid out by the FERTCB template, with the recording stand-in
// for the library: what reaches FERTIL, the rates of one or two enumerations written beside
// the children ever born with their headings and date labels, a one-enumeration run clearing
// what a two-enumeration run left, and the view and message of each error code.
#include <gtest/gtest.h>

#include "applications/fertcb_layout.h"
#include "common/run_error.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace fertcb_run_tests {

using namespace fertcb;

using kalv::test::ChooseItem;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;
using kalv::test::ViewAtMessage;

constexpr int kFertcb = 7;

// OUTDAT(i, k, e) as a place in the array.
std::size_t outdat(int i, int k, int e) {
    return std::size_t((i - 1) + 9 * (k - 1) + 90 * (e - 1));
}

struct FertcbRun : ::testing::Test {
    FertcbRun() {
        fresh();
        // Rates that tell their place: age group i of enumeration e is e + i / 100.
        lib.script("FERTIL", [this](kalv::test::CallArgs& a) {
            std::span<double> out = a.reals("OUTDAT");
            for (int e = 1; e <= 2; ++e)
                for (int i = 1; i <= 9; ++i) out[outdat(i, 2, e)] = e + i / 100.0;
            a.integer("IERROR") = answer;
        });
    }
    // March 1990 and June 2000, with children ever born in both enumerations.
    void fresh() {
        ws = kalv::test::TemplateWorksheet(kFertcb);
        ws->SS.SetText(kTitle, QStringLiteral("Fertility survey"));
        ChooseItem(*ws, kMonth1.Row, kMonth1.Col, 2);
        ws->SS.SetText(kYear1, QStringLiteral("1990"));
        ChooseItem(*ws, kMonth2.Row, kMonth2.Col, 5);
        ws->SS.SetText(kYear2, QStringLiteral("2000"));
        for (int i = 1; i <= 7; ++i) {
            ws->SS.SetText(kEverBorn1.Row1 - 1 + i, kEverBorn1.Col1,
                           QString::number(0.2 + 0.9 * i));
            ws->SS.SetText(kEverBorn2.Row1 - 1 + i, kEverBorn2.Col1,
                           QString::number(0.1 + 0.8 * i));
        }
    }
    void run() { RunWorksheetCommand(*ws); }
    const kalv::test::RecordedCall& call() const { return lib.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    int answer = 0;
};

TEST_F(FertcbRun, PassesTheEnumerationsToFertil) {
    ws->SS.SetText(kYear1, QStringLiteral("1990.5"));  // halves to even
    ws->SS.SetText(kYear2, QStringLiteral("1999.5x"));
    run();
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "FERTIL", "release"}));
    const kalv::test::RecordedCall& c = call();
    EXPECT_EQ(c.arg("LABEL").text, u"Fertility survey" + std::u16string(80, u' '));
    EXPECT_EQ(c.arg("NPAT").integer, 0);
    EXPECT_EQ(c.arg("MONTH1").integer, 3);
    EXPECT_EQ(c.arg("IYEAR1").integer, 1990);
    EXPECT_EQ(c.arg("NTAB1").integer, 0);
    EXPECT_EQ(c.arg("MONTH2").integer, 6);
    EXPECT_EQ(c.arg("IYEAR2").integer, 2000);
    EXPECT_EQ(c.arg("NTAB2").integer, 0);
    EXPECT_EQ(c.arg("IOPENF").integer, 1);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_DOUBLE_EQ(c.element("CEB1", std::size_t(i)), 0.2 + 0.9 * i) << i;
        EXPECT_DOUBLE_EQ(c.element("CEB2", std::size_t(i)), 0.1 + 0.8 * i) << i;
    }
    for (const char* name : {"ASFP1", "ASFP2", "ASFR", "OUTDAT"})
        for (double v : c.arg(name).reals) ASSERT_EQ(v, 0) << name;
    EXPECT_EQ(c.arg("ASFR").bounds.size(), 2u);
    EXPECT_EQ(c.arg("OUTDAT").bounds.size(), 3u);

    // Empty cells read 0; no month chosen is -1.
    ws = kalv::test::TemplateWorksheet(kFertcb);
    ws->SS.SetText(kEverBorn1.Row1, kEverBorn1.Col1, QStringLiteral("abc"));
    run();
    EXPECT_EQ(call().arg("MONTH1").integer, -1);
    EXPECT_EQ(call().arg("MONTH2").integer, -1);
    EXPECT_EQ(call().arg("IYEAR1").integer, 0);
    EXPECT_EQ(call().arg("IYEAR2").integer, 0);
    EXPECT_EQ(call().element("CEB1", 1), 0);
}

TEST_F(FertcbRun, TwoEnumerationsThenOne) {
    run();
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(
        ws->SS.Text(kMethod),
        QStringLiteral(
            "Arraiga's approach for estimation of ASFR for two points in time (Arriaga-Arretx)"));
    const QString heading[] = {QStringLiteral("    Fertility"), QStringLiteral(" Consistent"),
                               QStringLiteral(" with C.E.B."), QStringLiteral("  (A.S.F.R.)")};
    for (int col : {2, 7}) {
        SCOPED_TRACE(col);
        const int e = col == 2 ? 1 : 2;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ws->SS.Text(11 + k, col), heading[k]);
        EXPECT_EQ(ws->SS.Edges(11, col).Top, 1);
        EXPECT_EQ(ws->SS.Edges(14, col).Bottom, 1);
        EXPECT_EQ(ws->SS.Edges(12, col).Right, 1);
        EXPECT_EQ(ws->SS.ColFormat(col), QStringLiteral("0.0000"));
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(ws->SS.Value(16 + i, col), e + i / 100.0) << i;
        EXPECT_EQ(ws->SS.Value(25, col), e + 0.08);
        EXPECT_EQ(ws->SS.Value(26, col), e + 0.09);
        EXPECT_EQ(ws->SS.DisplayText(26, col), QString::number(e) + QStringLiteral(".0900"));
    }
    for (int col : {0, 5}) {
        EXPECT_EQ(ws->SS.Text(25, col), QStringLiteral("Mean Age of Childbearing:"));
        EXPECT_EQ(ws->SS.Text(26, col), QStringLiteral("Total Fertility Rate:"));
    }
    EXPECT_EQ(ws->SS.Text(kRatesDate1),
              QString(11, u' ') + QStringLiteral("March 1990 to March 1991"));
    EXPECT_EQ(ws->SS.Text(kRatesDate2),
              QString(12, u' ') + QStringLiteral("June 1999 to June 2000"));
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);

    // The second year emptied: one enumeration, and nothing of the second block stays.
    ws->SS.SetText(kYear2, QString());
    run();
    EXPECT_EQ(call().arg("IYEAR2").integer, 0);
    EXPECT_EQ(ws->SS.Text(kMethod),
              QStringLiteral(
                  "Arraiga's approach for estimation of ASFR for one point in time (Mortara)"));
    EXPECT_EQ(ws->SS.Text(kRatesDate1), QString(23, u' ') + QStringLiteral("March 1990"));
    EXPECT_EQ(ws->SS.Text(kRatesDate2), QString());
    for (int r : {11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 25, 26})
        EXPECT_EQ(ws->SS.Text(r, 7), QString()) << r;
    EXPECT_EQ(ws->SS.Text(25, 5), QString());
    EXPECT_EQ(ws->SS.Text(26, 5), QString());
    for (int r = 11; r <= 14; ++r) {
        const CellEdges edges = ws->SS.Edges(r, 7);
        EXPECT_EQ(edges.Top + edges.Bottom + edges.Right, 0) << r;
    }
    // The first block is as before; the second enumeration's inputs stay.
    EXPECT_EQ(ws->SS.Value(17, 2), 1.01);
    EXPECT_EQ(ws->SS.Text(11, 2), heading[0]);
    EXPECT_EQ(ws->SS.Value(17, 6), 0.9);
}

TEST_F(FertcbRun, DateLabelsCentredByTheLengthOfTheMonthName) {
    struct Case {
        int month;     // 0: none chosen
        int one, two;  // blanks before the label with one and with two enumerations
    };
    // May, June, March, August, January, February, September; none.
    const Case cases[] = {{5, 25, 14}, {6, 24, 12}, {3, 23, 11}, {8, 23, 9},
                          {1, 22, 7},  {2, 21, 6},  {9, 20, 4},  {0, 28, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        fresh();
        if (c.month) {
            ChooseItem(*ws, kMonth1.Row, kMonth1.Col, c.month - 1);
            ChooseItem(*ws, kMonth2.Row, kMonth2.Col, c.month - 1);
        } else {
            ws = kalv::test::TemplateWorksheet(kFertcb);
            ws->SS.SetText(kYear1, QStringLiteral("1990"));
            ws->SS.SetText(kYear2, QStringLiteral("2000"));
        }
        const QString name = globals().MonthNames[std::size_t(c.month)];
        run();
        EXPECT_EQ(ws->SS.Text(kRatesDate1), QString(c.two, u' ') + name +
                                                QStringLiteral(" 1990 to ") + name +
                                                QStringLiteral(" 1991"));
        EXPECT_EQ(ws->SS.Text(kRatesDate2), QString(c.two, u' ') + name +
                                                QStringLiteral(" 1999 to ") + name +
                                                QStringLiteral(" 2000"));
        ws->SS.SetText(kYear2, QString());
        run();
        EXPECT_EQ(ws->SS.Text(kRatesDate1), QString(c.one, u' ') + name + QStringLiteral(" 1990"));
    }
}

TEST_F(FertcbRun, YearsOfEveryKindGiveALabel) {
    // A negative year has its minus sign in the blank's place; the year after the largest
    // 4-byte year is still written.
    ws->SS.SetText(kYear1, QStringLiteral("-5"));
    ws->SS.SetText(kYear2, QStringLiteral("2147483647"));
    run();
    EXPECT_EQ(ws->SS.Text(kRatesDate1), QString(11, u' ') + QStringLiteral("March-5 to March-4"));
    EXPECT_EQ(ws->SS.Text(kRatesDate2),
              QString(12, u' ') + QStringLiteral("June 2147483646 to June 2147483647"));
    ws->SS.SetText(kYear1, QStringLiteral("2147483647"));
    run();
    EXPECT_EQ(ws->SS.Text(kRatesDate1),
              QString(11, u' ') + QStringLiteral("March 2147483647 to March 2147483648"));
}

TEST_F(FertcbRun, EachErrorCodeShowsItsInputAndMessageAfterTheOutput) {
    struct Case {
        int code;
        int row;  // first row of the input brought into view; -1 none
        QString message;
    };
    const Case cases[] = {
        {1, kEnumerationDates.Row1,
         QStringLiteral("Error: The year of the first enumeration cannot be greater than or equal "
                        "to the second year.")},
        {2, kEnumerationDates.Row1,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {3, kEverBorn.Row1,
         QStringLiteral("Error: All values for children ever born must be greater than zero.")},
        {4, -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        answer = c.code;
        ws->SS.SetText(17, 2, QString());
        ws->SS.SetTopRow(30);
        ws->SS.SetLeftCol(5);
        ViewAtMessage boxes(*ws);
        lib.log.events.clear();
        run();
        EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "FERTIL", "release"}));
        EXPECT_EQ(ws->SS.Value(17, 2), 1.01);
        if (c.row < 0) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        EXPECT_TRUE(boxes.tops[0] <= c.row && c.row <= boxes.tops[0] + 8) << boxes.tops[0];
        EXPECT_EQ(boxes.lefts[0], 0);
    }
}

TEST_F(FertcbRun, AMonthOutsideTheListGetsTheLibrarysMessage) {
    // Only the month list sets the code; one from elsewhere outside 1 to 12 has no name.
    ws->ComboVariableMonth1 = 13;
    answer = 2;
    run();
    EXPECT_EQ(call().arg("MONTH1").integer, 13);
    EXPECT_EQ(ws->SS.Text(kRatesDate1), QString(19, u' ') + QStringLiteral(" 1990 to  1991"));
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")});
}

TEST_F(FertcbRun, AYearBeyondTheIntegerRangeStopsBeforeTheLibrary) {
    ws->SS.SetText(kYear2, QStringLiteral("1E10"));
    const auto before = kalv::test::AllTexts(*ws);
    run();
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_EQ(kalv::test::AllTexts(*ws), before);
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 6 and")));
}

}  // namespace fertcb_run_tests
}  // namespace
}  // namespace kalv::app
