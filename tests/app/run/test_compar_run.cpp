// The COMPAR run on a worksheet laid out by the COMPAR template, with the recording stand-in for
// the library: the series and its open age group, l(x) turned into q(x,n), the implied e(0)
// written beside the input, and the scroll and message of each code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "applications/compar_layout.h"
#include "applications/life_table_input.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using test::FakeLibrary;
using test::RunEnvironment;

// q(x,n) of the groups 0-1, 1-5, 5-10, ..., 80-85 (rows 9 to 26).
constexpr std::array<double, 18> kQ = {0.045,   0.011,   0.0034,  0.00364, 0.00402, 0.00462,
                                       0.00559, 0.00712, 0.00955, 0.01342, 0.01953, 0.0292,
                                       0.04438, 0.06807, 0.10457, 0.15976, 0.24069, 0.35375};

// l(x) at ages 0, 1, 5, ..., 85 (rows 9 to 27).
std::array<double, 19> survivors() {
    // Builds l(x) from kQ with l(0) = 100000 and l(x+n) = l(x) * (1 - q(x,n)), so l(1) = 95500.
    // The 18 rates give 19 survivors, ages 0 through 85.
    std::array<double, 19> l{};
    l[0] = 100000;
    for (std::size_t i = 1; i < 19; ++i) l[i] = l[i - 1] * (1 - kQ[i - 1]);
    return l;
}

// Each test starts from a template-6 worksheet and a scripted COMPAR whose outputs have known
// values, so each expected cell tells which output element it came from. code sets the IERROR that
// COMPAR returns.
struct ComparRun : ::testing::Test {
    ComparRun() {
        ws = test::TemplateWorksheet(6);
        // The stand-in's implied e(0): 40 + group + family / 10, with two flagged cells.
        lib.script("COMPAR", [this](test::CallArgs& a) {
            std::span<double> exab = a.reals("EXAB");
            std::span<double> gof = a.reals("GOF");
            std::span<double> difmed = a.reals("DIFMED");
            std::span<double> raw = a.reals("MSGNUM");
            // The flags are written as 32-bit integers into the storage behind MSGNUM.
            auto* msgnum = reinterpret_cast<std::int32_t*>(raw.data());
            for (int g = 1; g <= 18; ++g)
                for (int i = 1; i <= 9; ++i) exab[(g - 1) + 18 * (i - 1)] = 40 + g + i / 10.0;
            // Flags 1, 2 and 3 replace the number with " e(0) < 20.0" at (10,4), " e(0) > 80.0" at
            // (12,10) and "N.A." at (13,2).
            msgnum[(2 - 1) + 18 * (3 - 1)] = 1;
            msgnum[(4 - 1) + 18 * (9 - 1)] = 2;
            msgnum[(5 - 1) + 18 * (1 - 1)] = 3;  // no model table matched
            for (int j = 1; j <= 3; ++j)
                for (int i = 1; i <= 9; ++i) gof[(j - 1) + 3 * (i - 1)] = j + i / 100.0;
            // DIFMED of family i is -i and lands in row 33, so family 9 gives -9 at (33,10).
            for (int i = 1; i <= 9; ++i) difmed[i - 1] = -i;
            // A family with no model table at any age 0 to 10 has no such statistics.
            gof[(1 - 1) + 3 * (4 - 1)] = std::nan("");
            difmed[4 - 1] = std::nan("");
            a.integer("IERROR") = code;
        });
    }
    // Writes the values into the comparison column from its first row. 17 significant digits let
    // each double read back exactly.
    void typeColumn(const double* values, int count) {
        const CellRange& block = life_table_input::kComparisonValues;
        for (int i = 0; i < count; ++i)
            ws->SS.SetText(block.Row1 + i, block.Col1, QString::number(values[i], 'g', 17));
    }
    void run() { RunWorksheetCommand(*ws); }
    const test::RecordedCall& call() const { return lib.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    std::unique_ptr<Worksheet> ws;
    // IERROR returned by COMPAR, read when the call runs.
    int code = 0;
};

TEST_F(ComparRun, PassesTheSeriesWithItsOpenAgeGroup) {
    const std::array<double, 19> l = survivors();
    struct Case {
        const char* what;
        int dataType;
        bool lx;
        int count;                     // values typed into rows 9 onwards
        std::map<int, QString> cells;  // then these texts
        int nfin, ntype;
        std::map<int, double> qxmx;  // elements checked
    };
    // QXMX element a + 1 holds the group that starts at age a (element 61 is group 60-65), and
    // NFIN is the start of the open group. l(x) is sent as q(x,n) with NTYPE 1, with l at the open
    // age after the last rate. A zero l gives q 0 for the group it starts.
    const Case cases[] = {
        {"q(x,n) to 60-65", 1, false, 14, {}, 65, 1, {{1, 0.045}, {61, 0.06807}, {66, 0}}},
        {"q(x,n) to 80-85; row 27 not read",
         1,
         false,
         18,
         {{27, QStringLiteral("0.5")}},
         85,
         1,
         {{81, 0.35375}, {86, 0}}},
        {"m(x,n)", 2, false, 18, {}, 85, 2, {{6, 0.0034}}},
        {"no data type: 18 values",
         -1,
         false,
         18,
         {{27, QStringLiteral("0.5")}},
         85,
         -1,
         {{86, 0}}},
        {"l(x) to l(85)",
         3,
         true,
         19,
         {},
         85,
         1,
         {{1, 1 - l[1] / l[0]}, {2, 1 - l[2] / l[1]}, {81, 1 - l[18] / l[17]}, {86, l[18]}}},
        {"l(x) to l(70)", 3, true, 16, {}, 70, 1, {{66, 1 - l[15] / l[14]}, {71, l[15]}, {76, 0}}},
        {"l(1) blank", 3, true, 19, {{10, QString()}}, 85, 1, {{1, 1}, {2, 0}}},
        {"l(0) blank", 3, true, 19, {{9, QString()}}, 85, 1, {{1, 0}, {2, 1 - l[2] / l[1]}}},
        {"a blank series", 1, false, 0, {}, 0, 1, {}},
        {"only age 1", 1, false, 0, {{10, QStringLiteral(".02")}}, 3, 1, {{2, 0.02}}},
        {"text reads as its leading number",
         1,
         false,
         18,
         {{9, QStringLiteral("abc")}, {10, QStringLiteral("0.011 per year")}},
         85,
         1,
         {{1, 0}, {2, 0.011}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh worksheet, so values typed for an earlier case do not stay in the
        // column.
        ws = test::TemplateWorksheet(6);
        ws->ComboVariableSex = 2;
        ws->ComboVariableDataType = c.dataType;
        typeColumn(c.lx ? l.data() : kQ.data(), c.count);
        for (const auto& [row, text] : c.cells)
            ws->SS.SetText(row, life_table_input::kComparisonValues.Col1, text);
        lib.log.calls.clear();
        run();
        // Each case calls COMPAR exactly once.
        ASSERT_EQ(lib.log.calls.size(), 1u);
        EXPECT_EQ(call().arg("NFIN").integer, c.nfin);
        EXPECT_EQ(call().arg("NTYPE").integer, c.ntype);
        EXPECT_EQ(call().arg("NSEX").integer, 2);
        // EXPECT_DOUBLE_EQ allows for rounding in the q values derived from l(x).
        for (const auto& [i, v] : c.qxmx) EXPECT_DOUBLE_EQ(call().element("QXMX", i), v) << i;
    }
}

TEST_F(ComparRun, WritesTheImpliedLifeExpectanciesBesideTheInput) {
    ws->ComboVariableSex = 1;
    ws->ComboVariableDataType = 1;
    // 14 rates reach age 65 and give 14 result rows, 9 to 22.
    typeColumn(kQ.data(), 14);  // NFIN 65: 14 result rows
    // Row 30 receives a statistic, so this text checks that results write over what is already
    // there.
    for (int c = 2; c <= 10; ++c) ws->SS.SetText(30, c, QStringLiteral("old"));
    run();
    // The library is created, COMPAR is called once, and the library is released.
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "COMPAR", "release"}));
    // LABEL is the title with 80 characters added.
    EXPECT_EQ(call().arg("LABEL").text.size(), 80u + ws->SS.Text(compar::kTitle).size());
    EXPECT_EQ(call().arg("IOPENF").integer, 1);
    EXPECT_EQ(ws->SS.Text(6, 4), QStringLiteral("      Implied Life Expectancy at Birth"));
    EXPECT_EQ(ws->SS.Text(7, 3), QStringLiteral("                Orvanta Models"));
    EXPECT_EQ(ws->SS.Text(7, 8), QStringLiteral("    Coale-Demeny Models"));
    EXPECT_EQ(test::ColumnTexts(*ws, 2, 8, 8),
              std::vector<QString>{QStringLiteral("   Latin Am.")});
    EXPECT_EQ(ws->SS.Text(8, 10), QStringLiteral("    South"));
    EXPECT_EQ(ws->SS.Value(9, 2), 41.1);
    EXPECT_EQ(ws->SS.Value(22, 10), 54.9);
    EXPECT_EQ(ws->SS.Text(23, 2), QString());  // group 14 is the last
    EXPECT_EQ(ws->SS.Text(10, 4), QStringLiteral(" e(0) < 20.0"));
    EXPECT_EQ(ws->SS.Text(12, 10), QStringLiteral(" e(0) > 80.0"));
    EXPECT_EQ(ws->SS.Text(13, 2), QStringLiteral("     N.A."));
    EXPECT_EQ(ws->SS.DisplayText(9, 2), QStringLiteral("41.1"));
    EXPECT_EQ(ws->SS.Text(28, 0), QStringLiteral("Average absolute deviation from the median"));
    EXPECT_EQ(ws->SS.Text(31, 0), QStringLiteral("           Ages 0 and over"));
    EXPECT_EQ(ws->SS.Value(29, 2), 1.01);
    EXPECT_EQ(ws->SS.Value(31, 10), 3.09);
    EXPECT_EQ(ws->SS.Value(30, 2), 2.01);  // written over the old text
    EXPECT_EQ(ws->SS.Text(33, 0), QStringLiteral("Medn(0-10)-Medn(10+)"));
    EXPECT_EQ(ws->SS.Value(33, 10), -9);
    EXPECT_EQ(ws->SS.Text(29, 5), QStringLiteral("     N.A."));
    EXPECT_EQ(ws->SS.Text(33, 5), QStringLiteral("     N.A."));
    EXPECT_EQ(ws->SS.Value(30, 5), 2.04);
    // Borders: a bottom edge under the family names, right edges at columns 6 and 10, and a top
    // edge at row 7.
    EXPECT_EQ(ws->SS.Edges(8, 2).Bottom, 1);
    EXPECT_EQ(ws->SS.Edges(7, 6).Right, 1);  // the line between the two groups
    EXPECT_EQ(ws->SS.Edges(7, 10).Right, 1);
    EXPECT_EQ(ws->SS.Edges(7, 2).Top, 1);
    EXPECT_TRUE(env.boxes.shown.empty());

    // A full series: 17 rows, the group 80-85 gets none.
    typeColumn(kQ.data(), 18);
    run();
    EXPECT_EQ(ws->SS.Value(25, 2), 57.1);
    EXPECT_EQ(ws->SS.Text(26, 2), QString());
}

TEST_F(ComparRun, EachErrorCodeScrollsToItsInputThenShowsItsMessage) {
    // The three lines of this message are joined by carriage returns.
    const QString outside = QStringLiteral("Error: Input value(s) outside the range of 0 and 1") +
                            u'\r' + QStringLiteral("or") + u'\r' +
                            QStringLiteral("values are missing.");
    struct Case {
        int code;
        int dataType;
        int row;
        QString message;
    };
    // The code-4 message depends on the data type: m(x,n) gets the 0-to-1 range text and l(x) the
    // 0-to-100000 text. Code 5 shows no message at all.
    const Case cases[] = {
        {1, 1, compar::kAgesFrom50.Row1,
         QStringLiteral("Error: Input data must be consistent with an open age group within the "
                        "range of 65+ and 85+.  Remember that the open age group for m(x,n) and "
                        "q(x,n) are not entered.")},
        {2, 1, compar::kDataTypeRow.Row1,
         QStringLiteral("Error: Missing or invalid data type entered")},
        {3, 1, compar::kSexRow.Row1,
         QStringLiteral("Error: Missing or invalid gender selection was entered")},
        {4, 2, life_table_input::kComparisonBlock.Row1, outside},
        {4, 3, life_table_input::kComparisonBlock.Row1,
         QStringLiteral("Error: Check that input values are withing the range of 0 and 100000, all "
                        "values are decreasing and that no values are missing.")},
        {5, 1, -1, QString()},
    };
    for (const Case& c : cases) {
        // code * 10 + dataType tells the two code-4 cases apart, as 42 and 43.
        SCOPED_TRACE(c.code * 10 + c.dataType);
        ws = test::TemplateWorksheet(6);
        ws->ComboVariableSex = 1;
        ws->ComboVariableDataType = c.dataType;
        code = c.code;
        // Row 35 lies below every input, so the checks below can see the scroll.
        ws->SS.SetTopRow(35);
        env.boxes.shown.clear();
        run();
        if (c.row < 0) {
            EXPECT_TRUE(env.boxes.shown.empty());
            continue;
        }
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        // After the scroll, the input's row is among the top six visible rows.
        EXPECT_LE(ws->SS.TopRow(), c.row);
        EXPECT_LE(c.row, ws->SS.TopRow() + 5);
    }
}

TEST_F(ComparRun, AFailedCallWritesNothing) {
    ws->ComboVariableSex = 1;
    ws->ComboVariableDataType = 1;
    typeColumn(kQ.data(), 18);
    // The COMPAR call returns E_FAIL.
    lib.log.callResult = com::E_FAIL;
    const auto before = test::AllTexts(*ws);
    run();
    // A failed call leaves every cell's text as it was and shows a single run-time error box.
    EXPECT_EQ(test::AllTexts(*ws), before);
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_TRUE(env.boxes.prompts()[0].startsWith(
        QStringLiteral("Error handler was activated when clicking toolbar,")));
}

}  // namespace
}  // namespace kalv::app
