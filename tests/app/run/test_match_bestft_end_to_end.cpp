// MATCH and BESTFT runs with the real library: the built Kalvlib4.so is registered into a
// temporary registry and created by class id, as the program does. Each worksheet is filled in
// through its combo cells and input cells, run, and its cells compared with what the library
// itself wrote: MATCH's table file "output.csv" (every table of the series, through the table
// selector too) and the report of BESTFT's last life table.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "applications/bestft_layout.h"
#include "applications/match_layout.h"
#include "bin_dir.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::RunEnvironment;
using kalv::test::Type;

using kalv::test::kBin;

// A probability of dying from l(x) as the table file holds it, to one decimal: half a unit is
// 5e-7 of 1 - l(x) / 100000.
constexpr double kFromTableFileSurvivors = 1e-6;

constexpr std::array<double, 18> kMatchMaleQ = {
    0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462, 0.00559, 0.00712, 0.00955,
    0.01342, 0.01953, 0.02920, 0.04438, 0.06807, 0.10457, 0.15976, 0.24069, 0.35375};

struct RealLibrary : ::testing::Test {
    RealLibrary() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        const std::string command = kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
    RunEnvironment env;
    bool registered = false;
};

// The tables of MATCH's table file: each a list of rows, each row the ten printed fields.
std::vector<std::vector<QStringList>> tableFileTables(const std::string& text) {
    std::vector<std::vector<QStringList>> tables;
    for (const QString& line : QString::fromStdString(text).split(u'\n')) {
        if (line.startsWith(QStringLiteral("age,"))) {
            tables.emplace_back();
        } else if (!line.trimmed().isEmpty() && !tables.empty()) {
            QStringList fields = line.split(u',');
            for (QString& f : fields) f = f.trimmed();
            tables.back().push_back(fields);
        }
    }
    return tables;
}

// Half a unit of the last printed decimal of a field.
double printedTolerance(const QString& field) {
    const qsizetype point = field.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : field.size() - point - 1;
    return 0.5 * std::pow(10.0, -double(decimals)) * 1.000001;
}

// The worksheet's table in rows 6 to 5 + n, columns 5 to 14, against one table of the file.
void expectTableShown(const Worksheet& ws, const std::vector<QStringList>& table) {
    const int n = int(table.size());
    for (int r = 1; r <= n; ++r) {
        const QStringList& printed = table[std::size_t(r - 1)];
        ASSERT_EQ(printed.size(), 10);
        SCOPED_TRACE(r);
        EXPECT_EQ(ws.SS.Value(r + 5, 5), printed[0].toDouble());
        for (int c = 1; c <= 9; ++c) {
            // The open age group shows marks for q(x,n) and S(x,n).
            if (r == n && (c == 2 || c == 6)) {
                EXPECT_EQ(ws.SS.Text(r + 5, 5 + c), QStringLiteral("         ..."));
                continue;
            }
            EXPECT_NEAR(ws.SS.Value(r + 5, 5 + c), printed[c].toDouble(),
                        printedTolerance(printed[c]))
                << "column " << c;
        }
    }
}

TEST_F(RealLibrary, MatchWorksheetShowsTheTablesOfTheLibrarysTableFile) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(11);
    Type(*ws, match::kTitle, QStringLiteral("WEST MALES, E(0) 60 TO 70"));
    Choose(*ws, match::kSex, QStringLiteral("Males"));
    Choose(*ws, match::kFamily, QStringLiteral("Coale-Demeny West"));
    Choose(*ws, match::kIndicator, QStringLiteral("e(x)"));
    Type(*ws, match::kMatchedValue, QStringLiteral("60"));
    Type(*ws, match::kAge, QStringLiteral("0"));
    Type(*ws, match::kFinalValue, QStringLiteral("70"));
    Type(*ws, match::kIncrement, QStringLiteral("5"));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();
    EXPECT_FALSE(ws->DocStyleOutput.Text.Get().isEmpty());

    const auto tables =
        tableFileTables(kalv::test::readFile(env.programFolder().toStdString() + "output.csv"));
    ASSERT_EQ(tables.size(), 3u);
    ASSERT_EQ(tables[0].size(), 18u);  // West: ages 0, 1, 5, ..., 80
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;e(x)= 60|# 2;e(x)= 65|# 3;e(x)= 70"));
    EXPECT_EQ(ws->SS.Text(match::kSelectorCaption), QStringLiteral("SELECT TABLE TO SHOW:"));
    {
        SCOPED_TRACE("table 1");
        expectTableShown(*ws, tables[0]);
    }
    EXPECT_NEAR(ws->SS.Value(6, 13), 60, kalv::test::kMatchSearch);
    EXPECT_EQ(ws->SS.Text(27, 6),
              QStringLiteral("Last entry of S(x,n) is S( 75+,5) = T( 80) / T( 75)"));
    EXPECT_NEAR(ws->SS.Value(6, 17), 1 - tables[0][2][3].toDouble() / 100000,
                kFromTableFileSurvivors);

    // The selector shows the third table the library wrote.
    ws->SS.Select(match::kSelector);
    ASSERT_TRUE(ws->SS.EditCell());
    ws->SS.ChooseComboItem(2);
    {
        SCOPED_TRACE("table 3");
        expectTableShown(*ws, tables[2]);
    }
    EXPECT_NEAR(ws->SS.Value(6, 13), 70, kalv::test::kMatchSearch);
}

// The table rows of a life-table report: age, then the nine columns as printed.
std::vector<QStringList> reportRows(const QString& report) {
    std::vector<QStringList> rows;
    for (const QString& line : report.split(u'\n')) {
        QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        fields.removeIf([](const QString& f) { return f.startsWith(u'/'); });
        bool isAge = false;
        if (fields.size() == 10) fields[0].toInt(&isAge);
        if (isAge) rows.push_back(fields);
    }
    return rows;
}

// A report number as the worksheet's display formats show it: ".04674" as "0.04674".
QString matchDisplayed(const QString& field) {
    if (field.startsWith(u'.') && field != QStringLiteral(".....")) return u'0' + field;
    return field;
}

// The rows of BESTFT's report: age, the observed value and the fitted values as printed.
std::vector<QStringList> fitRows(const QString& report) {
    std::vector<QStringList> rows;
    for (const QString& line : report.split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        bool isAge = false;
        if (fields.size() == 5) fields[0].toInt(&isAge);
        if (isAge) rows.push_back(fields);
    }
    return rows;
}

TEST_F(RealLibrary, BestftWorksheetShowsTheLibrarysFitsAndTables) {
    ASSERT_TRUE(registered);
    auto ws = kalv::test::TemplateWorksheet(2);
    Type(*ws, bestft::kTitle, QStringLiteral("MALES FITTED TO THE GENERAL PATTERN"));
    Choose(*ws, bestft::kSex, QStringLiteral("Males"));
    Choose(*ws, bestft::kPattern, QStringLiteral("Orvanta General"));
    for (std::size_t i = 0; i < kMatchMaleQ.size(); ++i)
        Type(*ws, bestft::kObserved.Row1 + int(i), bestft::kObserved.Col1,
             QString::number(kMatchMaleQ[i], 'f', 5));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();

    // The report shown is BESTFT's: its three fits are the worksheet's columns 4 to 6.
    const std::vector<QStringList> fits = fitRows(ws->DocStyleOutput.Text.Get());
    ASSERT_EQ(fits.size(), 18u);
    for (int i = 1; i <= 18; ++i) {
        SCOPED_TRACE(i);
        const QStringList& printed = fits[std::size_t(i - 1)];
        EXPECT_EQ(ws->SS.DisplayText(i + 10, 1), printed[1]);
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(ws->SS.DisplayText(i + 10, c + 3), printed[c + 1]) << "fit " << c;
    }

    // Each fit's life table is the library's own for that fit's q(x,n): the same LIFTB call
    // with its full report, compared with the worksheet.
    for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        const int H = 30 * (c - 1) + 10;
        RealArray Q101(101), LT(101, 9);
        Q101(1) = ws->SS.Value(11, c + 3);
        Q101(2) = ws->SS.Value(12, c + 3);
        for (int i = 3; i <= 18; ++i) Q101(5 * i - 9) = ws->SS.Value(i + 10, c + 3);
        Kalvlib4Object lib = Kalvlib4Object::Create();
        com::BStr LABEL = StringArgument(ws->SS.Text(H - 1, 8));
        std::int32_t NPG = 0, NFIN = 85, NUMOUT = 100, NTYPE = 1, NSEX = 1, NPLT = 0, IOPENF = 1,
                     IERROR = 0;
        CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &NPLT, Q101.ref(),
                             LT.ref(), &IOPENF, &IERROR));
        ASSERT_EQ(IERROR, 0);
        const std::vector<QStringList> rows = reportRows(QString::fromStdString(
            kalv::test::readFile(env.programFolder().toStdString() + "output.res")));
        ASSERT_EQ(rows.size(), 22u);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int row = H + 1 + int(k);
            SCOPED_TRACE(row);
            EXPECT_EQ(ws->SS.DisplayText(row, 8), rows[k][0]);
            for (int j = 1; j <= 9; ++j) {
                const QString printed = matchDisplayed(rows[k][j]);
                if (printed == QStringLiteral(".....")) {
                    EXPECT_EQ(ws->SS.Text(row, 8 + j), QStringLiteral("         ..."));
                } else {
                    EXPECT_EQ(ws->SS.DisplayText(row, 8 + j), printed) << "column " << 8 + j;
                }
            }
        }
    }
    EXPECT_EQ(ws->SS.Text(69, 8),
              QStringLiteral("Predicted q(x,n) values extrapolated to age 100+ based on three "
                             "component fit"));
}

}  // namespace
}  // namespace kalv::app
