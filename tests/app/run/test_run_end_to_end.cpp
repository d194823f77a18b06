// Run with the real library: the built Kalvlib4.so is registered into a temporary registry with
// the registration command and created by class id, as the program does. A LIFTB worksheet is
// typed in key by key, run, and its cells compared with the library's own report of the same
// table, which must be the library's reviewed report for these inputs. Also what a run shows
// when its report cannot be written, and two instances running at once in one program folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bin_dir.h"
#include "file_permissions.h"
#include "program/globals.h"
#include "report_room.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::RunEnvironment;
using kalv::test::Type;

// A probability of dying from survivors printed as whole numbers: half a survivor in l(x) of
// order 50000 to 100000 moves it by up to about 1e-5.
constexpr double kFromWholeSurvivors = 1e-5;
// Relative: l(x) rebuilt age by age from the probabilities of the typed survivors, against
// them; measured: the largest difference is 9e-13 at l(x) of order 1e5.
constexpr double kSurvivorsRebuilt = 1e-6;

using kalv::test::kBin;

constexpr std::array<double, 21> kEndToEndMaleQ = {
    0.04500, 0.01100, 0.00340, 0.00364, 0.00402, 0.00462, 0.00559,
    0.00712, 0.00955, 0.01342, 0.01953, 0.02920, 0.04438, 0.06807,
    0.10457, 0.15976, 0.24069, 0.35375, 0.50005, 0.66776, 0.82665};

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
std::vector<QStringList> endToEndReportRows(const QString& report) {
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
QString endToEndDisplayed(const QString& field) {
    if (field.startsWith(u'.') && field != QStringLiteral(".....")) return u'0' + field;
    return field;
}

TEST_F(EndToEnd, LiftbWorksheetShowsTheLibrarysTableAndReport) {
    ASSERT_TRUE(registered);
    frmSS* ws = liftbWorksheet(QStringLiteral("MALES, PROBABILITIES OF DYING, OPEN AGE 100"),
                               QStringLiteral("q(x,n)"));
    for (std::size_t i = 0; i < kEndToEndMaleQ.size(); ++i)
        Type(*ws, 9 + int(i), 1, QString::number(kEndToEndMaleQ[i], 'f', 5));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();

    // The report is the library's reviewed report for these inputs.
    const QString report = ws->DocStyleOutput.Text.Get();
    const std::string golden = kalv::test::readFile(
        std::string(KALV_SOURCE_DIR) + "/tests/library/methods/data/liftb_male_q_100.res");
    EXPECT_EQ(report.toStdString(), golden);

    // Every printed number of the table is what the worksheet shows in the same place.
    const std::vector<QStringList> rows = endToEndReportRows(report);
    ASSERT_EQ(rows.size(), 22u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = 9 + int(k);
        SCOPED_TRACE(row);
        EXPECT_EQ(ws->SS.DisplayText(row, 3), rows[k][0]);
        for (int j = 1; j <= 9; ++j) {
            const QString printed = endToEndDisplayed(rows[k][j]);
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
        if (i < 21) v *= 1 - kEndToEndMaleQ[std::size_t(i)];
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

// A read-only program folder that holds an old report: the run's calls write their report in a
// folder of the run's own, so the run shows its own report, and one message says that the old
// report in the program folder could not be replaced, and why.
TEST_F(EndToEnd, AReadOnlyProgramFolderKeepsItsOldReportAndTheRunShowsItsOwn) {
    ASSERT_TRUE(registered);
    frmSS* ws = liftbWorksheet(QStringLiteral("Read-only folder"), QStringLiteral("q(x,n)"));
    for (std::size_t i = 0; i < kEndToEndMaleQ.size(); ++i)
        Type(*ws, 9 + int(i), 1, QString::number(kEndToEndMaleQ[i], 'f', 5));
    ws->DocStyleOutput.Text.Set(QStringLiteral("previous run's report"));
    env.writeReport("an earlier run's report\n");
    const std::filesystem::path folder = env.programFolder().toStdString();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    {
        kalv::test::FilePermissionsEnforced enforced;
        // (access() would answer for a super-user's permitted capabilities; a real write asks.)
        const bool writable = kalv::test::canCreateFileIn(folder.string());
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
              std::vector<QString>{
                  QStringLiteral(
                      "The report of this run could not be saved as \"%1output.res\": Permission "
                      "denied.\nThe document output shows the report; the file was left as it was.")
                      .arg(env.programFolder())});
    EXPECT_TRUE(ws->DocStyleOutput.Text.Get().contains(QStringLiteral("Read-only folder")));
    EXPECT_EQ(endToEndReportRows(ws->DocStyleOutput.Text.Get()).size(), 22u);
    EXPECT_EQ(ws->SS.Value(9, 6), 100000);
    EXPECT_EQ(env.report(), "an earlier run's report\n");
    ws->close();
}

// A report the library could not write whole (a full drive, a file-size limit) is no report:
// the results reach the worksheet, one message names the report file and the system's reason,
// the document output shows no report, and the program folder's report is left as it was.
// The room is taken in a child process, which tells by its exit status what it saw.
TEST_F(EndToEnd, AReportCutShortIsSaidAndNotShown) {
    ASSERT_TRUE(registered);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    frmSS* ws = liftbWorksheet(QStringLiteral("Cut short"), QStringLiteral("q(x,n)"));
    for (std::size_t i = 0; i < kEndToEndMaleQ.size(); ++i)
        Type(*ws, 9 + int(i), 1, QString::number(kEndToEndMaleQ[i], 'f', 5));
    ws->DocStyleOutput.Text.Set(QStringLiteral("previous run's report"));
    env.writeReport("an earlier run's report\n");
    const std::string scratch = env.programFolder().toStdString() + "small-drive";
    EXPECT_EXIT(
        {
            const QString reason = QString::fromLatin1(kalv::test::LeaveNoRoomForReports(scratch));
            RunWorksheetCommand(*ws);
            const std::vector<QString> prompts = env.boxes.prompts();
            const QString message = prompts.empty() ? QString() : prompts.front();
            const QRegularExpression expected(
                QStringLiteral("^The report of this run could not be written to \"[^\"]*/"
                               "output.res\": %1.\nThe document output shows no report.$")
                    .arg(reason));
            const bool seen = prompts.size() == 1 && expected.match(message).hasMatch() &&
                              ws->DocStyleOutput.Text.Get().isEmpty() &&
                              env.report() == "an earlier run's report\n" &&
                              ws->SS.Value(9, 6) == 100000;
            std::fprintf(stderr, "%zu message(s): %s\nshown: %s\n", prompts.size(),
                         qPrintable(message), qPrintable(ws->DocStyleOutput.Text.Get().left(200)));
            std::_Exit(seen ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ws->close();
}

// Two instances of the program share one program folder and run the same worksheet, each with
// its own title, over and over at the same time. Each shows only its own report, and the program
// folder's report file is at every look one instance's whole report, never a mixture.
const char* const kTwinTitles[] = {"INSTANCE A OF TWO", "INSTANCE B OF TWO"};
constexpr int kTwinRuns = 60;

// One of the two instances, started by the test below with the shared folder and its own title
// in the environment; run alone it has nothing to do.
TEST_F(EndToEnd, OneOfTwoInstancesRunsItsWorksheetInALoop) {
    const char* shared = std::getenv("KALV_TWIN_FOLDER");
    const char* which = std::getenv("KALV_TWIN_INDEX");
    if (!shared || !which) GTEST_SKIP() << "started only by TwoInstancesShowOnlyTheirOwnReports";
    ASSERT_TRUE(registered);
    const int self = std::atoi(which);
    const QString title = QString::fromLatin1(kTwinTitles[self]);
    const QString other = QString::fromLatin1(kTwinTitles[1 - self]);
    frmSS* ws = liftbWorksheet(title, QStringLiteral("q(x,n)"));
    for (std::size_t i = 0; i < kEndToEndMaleQ.size(); ++i)
        Type(*ws, 9 + int(i), 1, QString::number(kEndToEndMaleQ[i], 'f', 5));
    globals().ProgramFolder = QString::fromLocal8Bit(shared);
    const std::string sharedReport = std::string(shared) + "output.res";
    QString own;  // the first run's report
    int othersShown = 0, mixedFiles = 0;
    for (int run = 0; run < kTwinRuns; ++run) {
        RunWorksheetCommand(*ws);
        ASSERT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();
        const QString shown = ws->DocStyleOutput.Text.Get();
        if (own.isEmpty()) own = shown;
        if (shown != own || !shown.contains(title) || shown.contains(other)) ++othersShown;
        QString inFolder = QString::fromLatin1(kalv::test::readFile(sharedReport));
        if (inFolder != own && inFolder.replace(other, title) != own) ++mixedFiles;
    }
    EXPECT_EQ(othersShown, 0);
    EXPECT_EQ(mixedFiles, 0);
    ws->close();
}

TEST_F(EndToEnd, TwoInstancesShowOnlyTheirOwnReports) {
    ASSERT_TRUE(registered);
    const std::string shared = env.programFolder().toStdString();
    std::vector<pid_t> instances;
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        environment.push_back("KALV_TWIN_FOLDER=" + shared);
        environment.push_back("KALV_TWIN_INDEX=" + std::to_string(i));
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string name = "instance";
        std::string filter = "--gtest_filter=EndToEnd.OneOfTwoInstancesRunsItsWorksheetInALoop";
        char* argv[] = {name.data(), filter.data(), nullptr};
        const std::string log = shared + "instance" + std::to_string(i) + ".log";
        posix_spawn_file_actions_t output;
        ::posix_spawn_file_actions_init(&output);
        ::posix_spawn_file_actions_addopen(&output, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                           0600);
        ::posix_spawn_file_actions_adddup2(&output, 1, 2);
        pid_t pid = 0;
        const int spawned =
            ::posix_spawn(&pid, "/proc/self/exe", &output, nullptr, argv, envp.data());
        ::posix_spawn_file_actions_destroy(&output);
        ASSERT_EQ(spawned, 0);
        instances.push_back(pid);
    }
    for (std::size_t i = 0; i < instances.size(); ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(instances[i], &status, 0), instances[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << kalv::test::readFile(shared + "instance" + std::to_string(i) + ".log");
    }
}

}  // namespace
}  // namespace kalv::app
