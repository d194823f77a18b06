// Run with the real library: the built Kalvlib4.so is registered into a temporary registry with
// the registration command and created by class id, as the program does. A LIFTB worksheet is
// typed in key by key, run, and its cells compared with the library's own report of the same
// table, which must be the library's reviewed report for these inputs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_permissions.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using test::Choose;
using test::RunEnvironment;
using test::Type;

// A probability of dying from survivors printed as whole numbers: half a survivor in l(x) of
// order 50000 to 100000 moves it by up to about 1e-5.
constexpr double kFromWholeSurvivors = 1e-5;
// Relative: l(x) rebuilt age by age from the probabilities of the typed survivors, against
// them; measured: the largest difference is 9e-13 at l(x) of order 1e5.
constexpr double kSurvivorsRebuilt = 1e-6;

const std::string kBin = KALV_BIN_DIR;

constexpr std::array<double, 21> kMaleQ = {0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462,
                                           0.00559, 0.00712, 0.00955, 0.01342, 0.01953, 0.02920,
                                           0.04438, 0.06807, 0.10457, 0.15976, 0.24069, 0.35375,
                                           0.50005, 0.66776, 0.82665};

struct EndToEnd : ::testing::Test {
    EndToEnd() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        const std::string command = kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
    // A LIFTB worksheet window, filled in through the grid.
    frmSS* liftbWorksheet(const QString& title, const QString& dataType) {
        frmSS* ws = BuildWorksheet(10);
        ws->resize(1500, 900);
        Type(*ws, 1, 1, title);
        Choose(*ws, 3, 2, QStringLiteral("Males"));
        Choose(*ws, 4, 2, dataType);
        Choose(*ws, 5, 2, QStringLiteral("Same as input data"));
        return ws;
    }

    RunEnvironment env;
    bool registered = false;
};

// The table rows of a LIFTB report: age, then the nine columns as printed.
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
QString asDisplayed(const QString& field) {
    if (field.startsWith(u'.') && field != QStringLiteral(".....")) return u'0' + field;
    return field;
}

TEST_F(EndToEnd, LiftbWorksheetShowsTheLibrarysTableAndReport) {
    ASSERT_TRUE(registered);
    frmSS* ws = liftbWorksheet(QStringLiteral("MALES, PROBABILITIES OF DYING, OPEN AGE 100"),
                               QStringLiteral("q(x,n)"));
    for (std::size_t i = 0; i < kMaleQ.size(); ++i)
        Type(*ws, 9 + int(i), 1, QString::number(kMaleQ[i], 'f', 5));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();

    // The report is the library's reviewed report for these inputs.
    const QString report = ws->DocStyleOutput.Text.Get();
    const std::string golden = test::readFile(std::string(KALV_SOURCE_DIR) +
                                              "/tests/library/methods/data/liftb_male_q_100.res");
    EXPECT_EQ(report.toStdString(), golden);

    // Every printed number of the table is what the worksheet shows in the same place.
    const std::vector<QStringList> rows = reportRows(report);
    ASSERT_EQ(rows.size(), 22u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = 9 + int(k);
        SCOPED_TRACE(row);
        EXPECT_EQ(ws->SS.DisplayText(row, 3), rows[k][0]);
        for (int j = 1; j <= 9; ++j) {
            const QString printed = asDisplayed(rows[k][j]);
            if (printed == QStringLiteral(".....")) {
                EXPECT_EQ(ws->SS.Text(row, 3 + j), QStringLiteral("         ..."));
            } else {
                EXPECT_EQ(ws->SS.DisplayText(row, 3 + j), printed) << "column " << 3 + j;
            }
        }
    }
    EXPECT_EQ(ws->SS.Text(34, 4),
              QStringLiteral("Last entry of S(x,n) is S( 95+,5) = T( 100) / T( 95)"));
    // The summary from the printed l(x): l(0) 100000, l(5) 94450, l(15) 93786, l(35) 91799,
    // l(30) 92457, l(50) 87950, l(60) 81593, l(70) 68088, l(80) 43440.
    const std::pair<int, double> summary[] = {
        {9, 1 - 94450.0 / 100000}, {10, 1 - 91799.0 / 93786}, {11, 1 - 87950.0 / 93786},
        {12, 1 - 81593.0 / 93786}, {13, 1 - 68088.0 / 92457}, {14, 1 - 43440.0 / 81593},
    };
    for (const auto& [row, q] : summary)
        EXPECT_NEAR(ws->SS.Value(row, 15), q, kFromWholeSurvivors) << row;

    // A look at the worksheet after the run.
    ws->SS.SetLeftCol(0);
    QApplication::processEvents();
    EXPECT_TRUE(ws->grab().save(QString::fromStdString(kBin + "/../liftb_after_run.png")));
    ws->close();
}

TEST_F(EndToEnd, LxInputGivesBackTheTypedSurvivors) {
    ASSERT_TRUE(registered);
    frmSS* ws = liftbWorksheet(QStringLiteral("From l(x)"), QStringLiteral("l(x)"));
    std::array<double, 22> l{};
    double v = 100000;
    for (int i = 0; i < 22; ++i) {
        l[std::size_t(i)] = std::round(v);
        if (i < 21) v *= 1 - kMaleQ[std::size_t(i)];
        Type(*ws, 9 + i, 1, QString::number(l[std::size_t(i)]));
    }
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty());
    for (int i = 0; i < 22; ++i) {
        EXPECT_NEAR(ws->SS.Value(9 + i, 6), l[std::size_t(i)],
                    kSurvivorsRebuilt * l[std::size_t(i)])
            << i;
    }
    EXPECT_EQ(ws->SS.Value(30, 3), 100);
    ws->close();
}

TEST_F(EndToEnd, TheLibrarysErrorCodeReachesTheUser) {
    ASSERT_TRUE(registered);
    frmSS* ws = liftbWorksheet(QStringLiteral("Nothing typed"), QStringLiteral("q(x,n)"));
    RunWorksheetCommand(*ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: Input data must be consistent with an open age group within the range "
                  "of 65+ and 100+.  Remember that the open age group for m(x,n) and q(x,n) are "
                  "not entered.")});
    EXPECT_EQ(ws->SS.Value(10, 3), 1);
    EXPECT_EQ(ws->SS.Text(11, 3), QString());
    // The library wrote its own error text into the report.
    EXPECT_FALSE(ws->DocStyleOutput.Text.Get().isEmpty());
    ws->close();
}

// A program folder the library cannot write its report into: the results still reach the
// worksheet, and the missing report is the Run command's failed load, not an empty document.
TEST_F(EndToEnd, AReadOnlyProgramFolderSaysTheReportCouldNotBeLoaded) {
    ASSERT_TRUE(registered);
    frmSS* ws = liftbWorksheet(QStringLiteral("Read-only folder"), QStringLiteral("q(x,n)"));
    for (std::size_t i = 0; i < kMaleQ.size(); ++i)
        Type(*ws, 9 + int(i), 1, QString::number(kMaleQ[i], 'f', 5));
    ws->DocStyleOutput.Text.Set(QStringLiteral("previous run's report"));
    env.removeReport();
    const std::filesystem::path folder = env.programFolder().toStdString();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    {
        test::FilePermissionsEnforced enforced;
        // (access() would answer for a super-user's permitted capabilities; a real write asks.)
        const bool writable = test::canCreateFileIn(folder.string());
        if (!enforced.holds() || writable) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
            GTEST_SKIP() << "a folder cannot be made read-only for this process";
        }
        RunWorksheetCommand(*ws);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error handler was activated when clicking toolbar,\r\nerror number is 53 and "
                  "error message is:\r\nFile not found")});
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("previous run's report"));
    EXPECT_EQ(ws->SS.Value(9, 6), 100000);
    EXPECT_FALSE(std::filesystem::exists(folder / "output.res"));
    ws->close();
}

}  // namespace
}  // namespace kalv::app
