// FERTCB and QFIVE runs end to end: the built library and the built model-calculation
// component are registered into a temporary registry with the registration command and created
// by class id, as the program does, and the shipped "qtables.txt" lies in the program folder.
// Worksheets are typed in as a user would, run, and their cells compared with the numbers the
// library and the component print in their own reports.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bin_dir.h"
#include "qfive_input.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "tolerances.h"
#include "view_at_message.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using kalv::test::ChooseItem;
using kalv::test::RunEnvironment;
using kalv::test::Type;

struct IndirectEndToEnd : ::testing::Test {
    IndirectEndToEnd() {
        // The registry lives in the program folder and must be named in the environment before
        // anything is registered.
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        // registered stays true only if both libraries register; the && skips the second attempt
        // after a failure.
        for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"})
            registered = registered && kalv::test::RegisterBuiltLibrary(library);
        // The model tables are copied from the source tree to the program folder, where the run
        // looks for them.
        kalv::test::writeFile(
            env.programFolder().toStdString() + "qtables.txt",
            kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/data/qtables.txt"));
    }
    RunEnvironment env;
    bool registered = true;
};

// The lines of a report that begin with an age group as "15-20", split at blanks.
std::vector<QStringList> groupRows(const QString& report) {
    // Needs at least one leading blank, then two digits, a dash, two digits and a blank: "   15-20
    // 0.25" matches, "15-20" at the line start does not. After the split, field 0 is the age
    // group.
    static const QRegularExpression group(QStringLiteral("^\\s+\\d\\d-\\d\\d\\s"));
    std::vector<QStringList> rows;
    for (const QString& line : report.split(u'\n'))
        if (group.match(line).hasMatch()) rows.push_back(line.split(u' ', Qt::SkipEmptyParts));
    return rows;
}

TEST_F(IndirectEndToEnd, FertcbWorksheetShowsTheLibrarysRatesAndReport) {
    ASSERT_TRUE(registered);
    // Template 7 lays out the FERTCB worksheet; item positions below are zero-based.
    frmSS* ws = BuildWorksheet(7);
    ws->resize(1200, 800);
    Type(*ws, 1, 1, QStringLiteral("FERTIL TEST DATA"));
    ChooseItem(*ws, 6, 1, 3);  // April
    Type(*ws, 7, 1, QStringLiteral("1985"));
    ChooseItem(*ws, 6, 6, 10);  // November
    Type(*ws, 7, 6, QStringLiteral("1991"));
    // Children ever born for seven age groups, typed into rows 17 to 23 of columns 1 and 6.
    const char* first[] = {"0.25", "1.35", "2.7", "3.9", "4.8", "5.4", "5.7"};
    const char* second[] = {"0.22", "1.25", "2.55", "3.75", "4.7", "5.35", "5.7"};
    for (int i = 0; i < 7; ++i) {
        Type(*ws, 17 + i, 1, QString::fromLatin1(first[i]));
        Type(*ws, 17 + i, 6, QString::fromLatin1(second[i]));
    }
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty());

    // The report is the library's reviewed report for these inputs, but for the title, which
    // the run passes with its 80 blanks: the report's title field shows the first 72 characters.
    const QString report = ws->DocStyleOutput.Text.Get();
    QStringList lines = report.split(u'\n');
    QStringList golden =
        QString::fromStdString(
            kalv::test::readFile(std::string(KALV_SOURCE_DIR) +
                                 "/tests/library/methods/data/fertil_fertcb_two.res"))
            .split(u'\n');
    ASSERT_EQ(lines.size(), golden.size());
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("FERTIL TEST DATA"));
    lines.removeAt(1);
    golden.removeAt(1);
    EXPECT_EQ(lines, golden);

    // Its rates as the worksheet shows them, first enumeration in column 2, second in 7.
    const std::vector<QStringList> rows = groupRows(report);
    // Seven age groups for each of the two enumerations.
    ASSERT_EQ(rows.size(), 14u);
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 7; ++i) {
            const QStringList& row = rows[std::size_t(7 * e + i)];
            // The report's third field for a group must match the worksheet's display text
            // exactly.
            EXPECT_EQ(ws->SS.DisplayText(17 + i, e ? 7 : 2), row[2]) << e << "," << i;
        }
    // Rows 25 and 26 hold the mean age and total, compared to two decimals.
    EXPECT_EQ(QString::number(ws->SS.Value(25, 2), 'f', 2), QStringLiteral("26.94"));
    EXPECT_EQ(QString::number(ws->SS.Value(26, 2), 'f', 2), QStringLiteral("5.28"));
    EXPECT_EQ(QString::number(ws->SS.Value(25, 7), 'f', 2), QStringLiteral("27.30"));
    EXPECT_EQ(QString::number(ws->SS.Value(26, 7), 'f', 2), QStringLiteral("5.26"));
    // The date labels are padded with leading blanks; the first runs a year forward from April
    // 1985, the second a year back to November 1991.
    EXPECT_EQ(ws->SS.Text(15, 0), QString(11, u' ') + QStringLiteral("April 1985 to April 1986"));
    EXPECT_EQ(ws->SS.Text(15, 5),
              QString(6, u' ') + QStringLiteral("November 1990 to November 1991"));
    ws->close();
}

TEST_F(IndirectEndToEnd, FertcbBadInputEndsInTheLibrarysMessage) {
    ASSERT_TRUE(registered);
    struct Case {
        const char* what;
        int month1;  // item position, -1 none chosen
        std::vector<std::pair<std::pair<int, int>, QString>> cells;
        QString message;
    };
    const Case cases[] = {
        {"nothing typed, no month",
         -1,
         {},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {"a blank and a text among the children ever born",
         3,
         {{{18, 1}, QString()}, {{20, 1}, QStringLiteral("many")}},
         QStringLiteral("Error: All values for children ever born must be greater than zero.")},
        {"the second year before the first",
         3,
         {{{7, 6}, QStringLiteral("1980")}},
         QStringLiteral("Error: The year of the first enumeration cannot be greater than or equal "
                        "to the second year.")},
        {"the second month missing",
         3,
         {{{7, 6}, QStringLiteral("1991")}},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmSS* ws = BuildWorksheet(7);
        // With month1 -1 neither the month nor the children ever born are typed.
        if (c.month1 >= 0) ChooseItem(*ws, 6, 1, c.month1);
        Type(*ws, 7, 1, QStringLiteral("1985"));
        if (c.month1 >= 0) {
            // Children ever born 0.5 to 6.5, all greater than zero.
            for (int i = 0; i < 7; ++i) Type(*ws, 17 + i, 1, QString::number(0.5 + i));
        }
        // Each case's edits are typed over the good inputs.
        for (const auto& [cell, text] : c.cells) Type(*ws, cell.first, cell.second, text);
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        // The year case also leaves the second month unchosen, yet only the year message is shown.
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        // The layout with zero rates, and the library's own error text as the report.
        EXPECT_EQ(ws->SS.DisplayText(17, 2), QStringLiteral("0.0000"));
        // The library's own error text becomes the report.
        EXPECT_TRUE(ws->DocStyleOutput.Text.Get().contains(QStringLiteral("ERROR")));
        ws->close();
    }
}

TEST_F(IndirectEndToEnd, QfiveBadInputEndsInTheComponentsMessage) {
    ASSERT_TRUE(registered);
    struct Case {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, QString>> cells;
        bool chooseMonth, chooseSex;
        QString message;
    };
    const Case cases[] = {
        {"an average above 10",
         {{{21, 1}, QStringLiteral("12")}},
         true,
         true,
         QStringLiteral("Error: Values for Average Number of Children Ever Born and Children "
                        "Surviving (whether input or calculated from input) must be greater than "
                        "0 and less than 10 and Children Surviving cannot be greater than Children "
                        "Ever Born.")},
        {"no month",
         {},
         false,
         true,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {"a mean age of 60",
         {{{7, 2}, QStringLiteral("60")}},
         true,
         true,
         QStringLiteral("Error: Input value(s) for Mean Age at Childbearing outside the range of "
                        "15 and 50.  Missing or 0.0 value will default to 27.0")},
        {"no sex",
         {},
         true,
         false,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\". Gender can be 1. "
                        "Males, 2. Females or 3. Both sexes")},
        {"a sex ratio given as text",
         {{{6, 2}, QStringLiteral("about one")}},
         true,
         true,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Sex ratio at birth\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmSS* ws = BuildWorksheet(18);
        if (c.chooseMonth) ChooseItem(*ws, 3, 2, 2);
        Type(*ws, 4, 2, QStringLiteral("1990"));
        if (c.chooseSex) ChooseItem(*ws, 5, 2, 2);
        Type(*ws, 6, 2, QStringLiteral("1.05"));
        // Every born average (0.3 to 6.3) stays above its surviving one (0.25 to 5.05) and below
        // 10, so each case adds exactly one fault.
        ChooseItem(*ws, 8, 2, 4);  // average born and average surviving
        for (int g = 0; g < 7; ++g) {
            Type(*ws, 15 + g, 1, QString::number(0.3 + g));
            Type(*ws, 15 + g, 2, QString::number(0.25 + 0.8 * g));
        }
        for (const auto& [cell, text] : c.cells) Type(*ws, cell.first, cell.second, text);
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        // The results area is laid out whatever the code.
        EXPECT_EQ(ws->SS.Text(14, 27),
                  QStringLiteral(
                      "Infant mortality rate (probability of dying between ages 0 and 1):  q(1)"));
        ws->close();
    }
}

// A QFIVE worksheet typed in with good data.
frmSS* typedQfiveWorksheet() {
    frmSS* ws = BuildWorksheet(18);
    ws->resize(1200, 800);
    Type(*ws, 1, 1, QStringLiteral("QFIVE end to end"));
    // TypeQfiveInput types the rest of the good inputs.
    kalv::test::TypeQfiveInput(*ws);
    return ws;
}

TEST_F(IndirectEndToEnd, QfiveWithADamagedTableFileSaysSo) {
    ASSERT_TRUE(registered);
    // The second level of the first family block falls below the first in e(0).
    std::string tables = kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/data/qtables.txt");
    const std::string::size_type at = tables.find("\n      2  21 ");
    // The test relies on that line existing in the shipped file.
    ASSERT_NE(at, std::string::npos);
    tables.replace(at, 14, "\n      2  19 ");
    kalv::test::writeFile(env.programFolder().toStdString() + "qtables.txt", tables);

    frmSS* ws = typedQfiveWorksheet();
    RunWorksheetCommand(*ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: The model tables of \"qtables.txt\" cannot be used for one or more "
                  "families: each family block must have 2 to 100 lines, with e(0) rising from "
                  "line to line and every q(x) strictly between 0 and 1.  The indicators of "
                  "those families read \"Out of range\"; see the document output.")});
    // The damaged family has no estimates; the others keep theirs.
    for (int r = 45; r <= 51; ++r)
        EXPECT_EQ(ws->SS.Text(r, 29), QStringLiteral("Out of range")) << r;
    // Another family's estimate in the same rows is still a number.
    EXPECT_TRUE(ws->SS.IsNumber(48, 31));
    EXPECT_TRUE(ws->DocStyleOutput.Text.Get().contains(QStringLiteral("CANNOT BE USED")));
    ws->close();
}

TEST_F(IndirectEndToEnd, QfiveWorksheetShowsTheComponentsEstimates) {
    ASSERT_TRUE(registered);
    frmSS* ws = typedQfiveWorksheet();
    RunWorksheetCommand(*ws);
    // The streamed message is evaluated only when the expectation fails, that is when a box was
    // shown, so front() has an element.
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();

    const QString report = ws->DocStyleOutput.Text.Get();
    ASSERT_TRUE(report.contains(QStringLiteral("QFIVE end to end")));
    // Every family block of the shipped file served.
    EXPECT_FALSE(report.contains(QStringLiteral("CANNOT BE USED")));
    // The report's group rows: q(x) with the averages, t(x), then q(1), q(5), q(1,4), e(0)
    // with their reference dates.
    const std::vector<QStringList> rows = groupRows(report);
    // Six sections of seven groups: q(x), t(x), q(1), q(5), q(1,4) and e(0).
    ASSERT_EQ(rows.size(), 42u);
    for (int g = 1; g <= 7; ++g) {
        SCOPED_TRACE(g);
        const int row = 14 + g;
        const QStringList& q = rows[std::size_t(g - 1)];
        // A q(x) row has the group, four fields for columns 4 to 7, then nine q(x) values.
        ASSERT_EQ(q.size(), 14);
        EXPECT_NEAR(ws->SS.Value(row, 4), q[1].toDouble(), kalv::test::kPrintedTo3Decimals);
        EXPECT_NEAR(ws->SS.Value(row, 5), q[2].toDouble(), kalv::test::kPrintedTo3Decimals);
        EXPECT_NEAR(ws->SS.Value(row, 6), q[3].toDouble(), kalv::test::kPrintedTo4Decimals);
        EXPECT_EQ(ws->SS.Value(row, 7), q[4].toDouble());
        const QStringList& t = rows[std::size_t(7 + g - 1)];
        for (int j = 1; j <= 9; ++j) {
            // For j = 1 to 9, q(x) goes to even columns 8 to 24 and t(x) to the odd column beside
            // it; j = 1 uses columns 8 and 9.
            EXPECT_NEAR(ws->SS.Value(row, 2 * j + 6), q[4 + j].toDouble(),
                        kalv::test::kPrintedTo5Decimals)
                << j;
            EXPECT_NEAR(ws->SS.Value(row, 2 * j + 7), t[j].toDouble(),
                        kalv::test::kPrintedTo2Decimals)
                << j;
        }
        // Report sections in the order q(1), q(5), q(1,4), e(0); worksheet blocks from rows
        // 14, 34, 24 and 44.
        const int blockRow[] = {14, 34, 24, 44};
        for (int s = 0; s < 4; ++s) {
            // Section s, group g is report row 14 + 7s + g - 1; the q(5) section (s = 1) lands in
            // the block from row 34.
            const QStringList& r = rows[std::size_t(14 + 7 * s + g - 1)];
            const int at = blockRow[s] + g;
            EXPECT_NEAR(ws->SS.Value(at, 28), r[1].toDouble(), kalv::test::kPrintedTo2Decimals);
            EXPECT_NEAR(ws->SS.Value(at, 38), r[2].toDouble(), kalv::test::kPrintedTo2Decimals);
            for (int j = 1; j <= 9; ++j) {
                const QString printed = r[2 + j];
                // A value the report prints as --- appears in the worksheet as Out of range;
                // estimates sit in odd columns 29 to 45.
                if (printed == QStringLiteral("---")) {
                    EXPECT_EQ(ws->SS.Text(at, 2 * j + 27), QStringLiteral("Out of range"));
                } else {
                    EXPECT_NEAR(
                        ws->SS.Value(at, 2 * j + 27), printed.toDouble(),
                        s == 3 ? kalv::test::kPrintedTo2Decimals : kalv::test::kPrintedTo5Decimals)
                        << s << "," << j;
                }
            }
        }
    }
    // Most estimates fall within the tables.
    int shown = 0;
    // The e(0) block has 7 rows by 9 columns, 63 cells, of which more than 40 must be numbers.
    for (int r = 45; r <= 51; ++r)
        for (int c = 29; c <= 45; c += 2) shown += ws->SS.IsNumber(r, c);
    EXPECT_GT(shown, 40);
    ws->close();
}

}  // namespace
}  // namespace kalv::app
