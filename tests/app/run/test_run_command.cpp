// The Run command: the application from the caption, the program folder as the current
// directory and a folder of the run's own for its calls' report, the dispatch, the report in the
// document output, the trap's messages, and the command on the main window (no worksheet, a child
// that is no worksheet, a worksheet window).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextEdit>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <utility>

#include "common/run_error.h"
#include "fake_kalvlib4.h"
#include "file_permissions.h"
#include "kalv/platform/write_target.h"
#include "other_user.h"
#include "run/run_command.h"
#include "report_status_object.h"
#include "run_test_support.h"
#include "program/commands.h"
#include "shell/main_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;

TEST(RunCommand, ApplicationNameFromTheCaption) {
    struct Case {
        QString caption, choice;
    };
    const Case cases[] = {
        {QStringLiteral("Selected application is ICM    (Untitled1)"), QStringLiteral("ICM")},
        {QStringLiteral("Selected application is COMPAR  (Untitled2)"), QStringLiteral("COMPAR")},
        {QStringLiteral("Selected application is LIFTB (x)"), QStringLiteral("LIFTB")},
        {QStringLiteral("Selected application is LI"), QStringLiteral("LI")},
        {QStringLiteral("KALVENO 4.3 Data entry 1"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunChoiceFromCaption(c.caption), c.choice) << c.caption.toStdString();
}

TEST(RunCommand, DispatchIsExactAndCoversTheTwentyApplications) {
    ASSERT_EQ(RunDispatchOrder().size(), 20);
    EXPECT_EQ(RunDispatchOrder().front(), QStringLiteral("BENHR"));
    EXPECT_EQ(RunDispatchOrder()[6], QStringLiteral("ICM"));
    EXPECT_EQ(RunDispatchOrder().back(), QStringLiteral("TIMSER"));
    EXPECT_NE(RunProcedureFor(QStringLiteral("ICM")), nullptr);
    EXPECT_NE(RunProcedureFor(QStringLiteral("LIFTB")), nullptr);
    EXPECT_NE(RunProcedureFor(QStringLiteral("UNABR")), nullptr);
    EXPECT_EQ(RunProcedureFor(QStringLiteral("liftb")), nullptr);
    EXPECT_EQ(RunProcedureFor(QStringLiteral("LIFTB ")), nullptr);
    EXPECT_EQ(SetRunProcedure(QStringLiteral("NOSUCH"), nullptr), nullptr);
}

// A procedure of the tests' own under an application name for the scope.
struct SwappedProcedure {
    SwappedProcedure(const char* name, RunProcedure procedure)
        : name(QString::fromLatin1(name)), previous(SetRunProcedure(this->name, procedure)) {}
    ~SwappedProcedure() { SetRunProcedure(name, previous); }
    QString name;
    RunProcedure previous;
};

struct Seen {
    int calls = 0;
    QString currentDirectory;
    int row = -1, col = -1;
    QString editedCell;
};
Seen seen;

void recordingProcedure(Worksheet& ws) {
    ++seen.calls;
    seen.currentDirectory = QString::fromStdString(std::filesystem::current_path().string());
    seen.row = ws.SS.Row();
    seen.col = ws.SS.Col();
    seen.editedCell = ws.SS.Text(2, 2);
    QFile report(QStringLiteral("output.res"));
    report.open(QIODevice::WriteOnly);
    report.write("THIS RUN'S REPORT\n");
    QFile table(QStringLiteral("output.csv"));
    table.open(QIODevice::WriteOnly);
    table.write("THIS RUN'S TABLE\n");
}
void silentProcedure(Worksheet&) { ++seen.calls; }
void failingProcedure(Worksheet& ws) {
    ws.SS.SetText(3, 3, QStringLiteral("written before the failure"));
    raiseError(11);
}
void failingAfterItsReportProcedure(Worksheet& ws) {
    recordingProcedure(ws);
    raiseError(11);
}
void objectNotSetProcedure(Worksheet&) { raiseError(err::ObjectNotSet); }

struct RunCommandTest : ::testing::Test {
    RunCommandTest() {
        seen = {};
        ws.SS.SetRows(10);
        ws.SS.SetCols(5);
        ws.Caption.Set(QStringLiteral("Selected application is BENHR  (Untitled1)"));
        ws.DocStyleOutput.Text.Set(QStringLiteral("previous run's report"));
    }
    RunEnvironment env;
    Worksheet ws;
};

// The procedure's calls write their report files in a folder of the run's own, where no other
// run or program writes; the report they wrote is shown, and the files are then put in the
// program folder, which is the current directory again after the command.
TEST_F(RunCommandTest, RunsTheProcedureInAFolderOfItsOwnThenShowsAndKeepsItsReport) {
    SwappedProcedure swap("BENHR", recordingProcedure);
    // An edit in progress is ended first.
    ws.SS.Select(2, 2);
    ASSERT_TRUE(ws.SS.EditCell());
    ws.SS.SetEditText(QStringLiteral("typed"));
    RunWorksheetCommand(ws);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_NE(seen.currentDirectory + u'/', env.programFolder());
    EXPECT_FALSE(std::filesystem::exists(seen.currentDirectory.toStdString()));
    EXPECT_EQ(QDir::currentPath() + u'/', env.programFolder());
    EXPECT_EQ(seen.editedCell, QStringLiteral("typed"));
    EXPECT_EQ(seen.row, 0);
    EXPECT_EQ(seen.col, 1);
    EXPECT_EQ(globals().RunChoice, QStringLiteral("BENHR"));
    EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("THIS RUN'S REPORT\n"));
    EXPECT_EQ(env.report(), "THIS RUN'S REPORT\n");
    EXPECT_EQ(kalv::test::readFile(env.programFolder().toStdString() + "output.csv"),
              "THIS RUN'S TABLE\n");
    EXPECT_TRUE(env.boxes.shown.empty());
}

// A run that wrote no report (stopped by its own input check before any library call, or an
// application without a procedure) shows none, whatever an earlier run left in the program
// folder; that file stays as it was.
TEST_F(RunCommandTest, ARunThatWritesNoReportShowsNone) {
    struct Case {
        const char* caption;
        const char* earlierReport;  // nullptr: no report file
    };
    const Case cases[] = {
        {"Selected application is BENHR  (x)", "an earlier run's report\n"},
        {"Selected application is benhr  (x)", "an earlier run's report\n"},
        {"Untitled", "an earlier run's report\n"},
        {"Selected application is BENHR  (x)", nullptr},
        {"Untitled", nullptr},
    };
    SwappedProcedure swap("BENHR", silentProcedure);
    for (const Case& c : cases) {
        const std::string name = std::string(c.caption) + (c.earlierReport ? ", report" : "");
        env.removeReport();
        if (c.earlierReport) env.writeReport(c.earlierReport);
        env.boxes.shown.clear();
        ws.DocStyleOutput.Text.Set(QStringLiteral("previous run's report"));
        ws.Caption.Set(QString::fromLatin1(c.caption));
        RunWorksheetCommand(ws);
        EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QString()) << name;
        EXPECT_TRUE(env.boxes.shown.empty()) << name;
        const std::string reportFile = env.programFolder().toStdString() + "output.res";
        EXPECT_EQ(std::filesystem::exists(reportFile), c.earlierReport != nullptr) << name;
        if (c.earlierReport) {
            EXPECT_EQ(env.report(), c.earlierReport) << name;
        }
    }
    EXPECT_EQ(seen.calls, 2);
}

// The program folder's report file refuses this run's report: one message names it and gives
// the system's reason; the run's report, which its calls wrote whole, is still shown, and the
// file keeps what it held.
TEST_F(RunCommandTest, AReportFileThatCannotBeReplacedIsSaidAndTheRunsReportShown) {
    SwappedProcedure swap("BENHR", recordingProcedure);
    const std::string folder = env.programFolder().toStdString();
    const std::string file = folder + "output.res";
    struct Case {
        const char* what;
        bool (*refuse)(const std::string& folder, const std::string& file);
        void (*allow)(const std::string& folder, const std::string& file);
        const char* reason;
    };
    const Case cases[] = {
        {"an immutable report file",
         [](const std::string&, const std::string& f) { return kalv::test::setImmutable(f, true); },
         [](const std::string&, const std::string& f) { kalv::test::setImmutable(f, false); },
         "Operation not permitted"},
        {"a read-only report file",
         [](const std::string&, const std::string& f) { return ::chmod(f.c_str(), 0444) == 0; },
         [](const std::string&, const std::string& f) { ::chmod(f.c_str(), 0644); },
         "Permission denied"},
        {"a read-only program folder",
         [](const std::string& d, const std::string&) { return ::chmod(d.c_str(), 0555) == 0; },
         [](const std::string& d, const std::string&) { ::chmod(d.c_str(), 0755); },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.writeReport("an earlier run's report\n");
        env.boxes.shown.clear();
        if (!c.refuse(folder, file)) {
            std::cout << "skipped: " << c.what << " cannot be made here\n";
            continue;
        }
        bool ran = false;
        {
            kalv::test::FilePermissionsEnforced enforced;
            ran = enforced.holds();
            if (ran) RunWorksheetCommand(ws);
        }
        c.allow(folder, file);
        if (!ran) {
            std::cout << "skipped: file modes do not hold for this process\n";
            break;
        }
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{
                      QStringLiteral("The report of this run could not be saved "
                                     "as \"%1\": %2.\nThe document output shows "
                                     "the report; the file was left as it was.")
                          .arg(QString::fromStdString(file), QString::fromLatin1(c.reason))});
        EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("THIS RUN'S REPORT\n"));
        EXPECT_EQ(env.report(), "an earlier run's report\n");
    }
}

// The program folder's report file, whose name the user does not choose, refused for what
// another user (nobody, in a child of root's) put at its name or on the way to it, for a second
// name of a private file of the user's (as a system that does not protect hard links lets anyone
// make), or for a folder or the user's own pipe at its name: one message names what was found and
// says what to remove, or which folder to leave out of the program folder's path, so that the next
// run saves its report there; never where a link points, nor to save under another name. The run's
// report is shown, and what was found stays.
TEST_F(RunCommandTest, AReportFileRefusedSaysWhatToRemoveOrWhichFolderToLeave) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    SwappedProcedure swap("BENHR", recordingProcedure);
    const struct HardLinksUnprotected {
        HardLinksUnprotected() { paths::AssumeHardLinksUnprotected(true); }
        ~HardLinksUnprotected() { paths::AssumeHardLinksUnprotected(false); }
    } unprotected;
    enum class Planted { LinkAtTheName, LinkOnTheWay, NobodysPipe, SecondName, Folder, OwnPipe };
    struct Case {
        const char* what;
        Planted planted;
        const char* action;  // what the message asks of the user, %1 the path of what was found
    };
    const Case cases[] = {
        {"nobody's link as the report's name", Planted::LinkAtTheName, "remove \"%1\""},
        {"nobody's link as the program folder", Planted::LinkOnTheWay,
         "choose one that is not reached through \"%1\" (View, Options, File Locations)"},
        {"nobody's pipe", Planted::NobodysPipe, "remove \"%1\""},
        {"a second name of a private file of the user's", Planted::SecondName, "remove \"%1\""},
        {"a folder", Planted::Folder, "remove \"%1\""},
        {"a pipe of the user's own", Planted::OwnPipe, "remove \"%1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kalv::test::TempDir dir;
        const std::string base = dir.path().string();
        const std::string open = base + "/open";  // open to all, as /tmp is
        const std::string secretFolder = base + "/private";
        const std::string secret = base + "/secret";
        ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
        ASSERT_EQ(::mkdir(secretFolder.c_str(), 0700), 0);
        kalv::test::writeFile(secretFolder + "/output.res", "root's own");
        kalv::test::writeFile(secret, "private");
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const bool onTheWay = c.planted == Planted::LinkOnTheWay;
        const std::string folder = onTheWay ? open + "/results" : open;
        const std::string name = folder + "/output.res";
        const std::string found = onTheWay ? folder : name;
        ASSERT_EQ(kalv::test::asNobody([&] {
                      switch (c.planted) {
                          case Planted::LinkAtTheName:
                              return ::symlink(secret.c_str(), name.c_str());
                          case Planted::LinkOnTheWay:
                              return ::symlink(secretFolder.c_str(), folder.c_str());
                          case Planted::NobodysPipe:
                              return ::mkfifo(name.c_str(), 0644);
                          default:
                              return 0;
                      }
                  }),
                  0);
        if (c.planted == Planted::SecondName) {
            ASSERT_EQ(::link(secret.c_str(), name.c_str()), 0);
        }
        if (c.planted == Planted::Folder) {
            ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
        }
        if (c.planted == Planted::OwnPipe) {
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        }
        struct stat before {};
        ASSERT_EQ(::lstat(found.c_str(), &before), 0);
        globals().ProgramFolder = QString::fromStdString(folder) + u'/';
        env.boxes.shown.clear();

        RunWorksheetCommand(ws);

        const std::vector<QString> prompts = env.boxes.prompts();
        ASSERT_EQ(prompts.size(), 1u);
        const QString& said = prompts.front();
        EXPECT_TRUE(said.startsWith(QStringLiteral("The report of this run could not be saved as "
                                                   "\"%1\"")
                                        .arg(QString::fromStdString(name))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.action).arg(QString::fromStdString(found)) +
                                  QStringLiteral(" for the next run to save its report there.")))
            << said.toStdString();
        for (const char* advice : {"under another name", "Choose another name"})
            EXPECT_FALSE(said.contains(QString::fromLatin1(advice))) << said.toStdString();
        for (const std::string& target : {secretFolder, secret})
            EXPECT_FALSE(said.contains(QString::fromStdString(target))) << said.toStdString();
        EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("THIS RUN'S REPORT\n"));
        struct stat after {};
        ASSERT_EQ(::lstat(found.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "what was found stays";
        EXPECT_EQ(kalv::test::readFile(secret), "private");
        EXPECT_EQ(kalv::test::readFile(secretFolder + "/output.res"), "root's own");
    }
}

using kalv::test::CutReportObject;
CutReportObject cutReportObject;

void cutReportProcedure(Worksheet&) {
    ++seen.calls;
    seen.currentDirectory = QDir::currentPath();
    QFile report(QStringLiteral("output.res"));
    report.open(QIODevice::WriteOnly);
    report.write("THIS RUN'S REP");
    report.close();
    NoteReportFailuresOf(&cutReportObject);
}

// A report file the calls did not write whole is no report: one message names it and gives the
// system's reason, the document output shows none, and the program folder's report file keeps
// what it held.
TEST_F(RunCommandTest, AReportNotWrittenWholeIsSaidAndNotShown) {
    SwappedProcedure swap("BENHR", cutReportProcedure);
    env.writeReport("an earlier run's report\n");
    RunWorksheetCommand(ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("The report of this run could not be written to "
                                                  "\"%1/output.res\": No space left on device.\n"
                                                  "The document output shows no report.")
                                       .arg(seen.currentDirectory)});
    EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QString());
    EXPECT_EQ(env.report(), "an earlier run's report\n");
    EXPECT_EQ(cutReportObject.references, 1u);

    // A folder for temporary files that takes no new folder: the run's folder is made in the
    // next folder for temporary files, and the run goes ahead.
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    const QString closed = env.programFolder() + QStringLiteral("closed");
    ASSERT_TRUE(QDir().mkdir(closed));
    ::chmod(closed.toLocal8Bit().constData(), 0555);
    qputenv("TMPDIR", closed.toLocal8Bit());
    env.boxes.shown.clear();
    seen = {};
    bool ran = false;
    {
        kalv::test::FilePermissionsEnforced enforced;
        ran = enforced.holds();
        if (ran) RunWorksheetCommand(ws);
    }
    if (temporaryFolder.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporaryFolder);
    if (!ran) GTEST_SKIP() << "file modes do not hold for this process";
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.currentDirectory.startsWith(QStringLiteral("/tmp/kalveno-run-")))
        << seen.currentDirectory.toStdString();
}

// A call that could not write its report whole, then a run-time error that stops the run before
// the failure is taken.
void cutThenStoppedProcedure(Worksheet&) {
    cutReportObject.failure = ENOSPC;
    NoteReportFailuresOf(&cutReportObject);
    raiseError(11);
}

// The failure a stopped run left untaken was that run's: the next run shows its own report and
// says nothing of it.
TEST_F(RunCommandTest, AReportFailureAStoppedRunLeftIsNotTheNextRuns) {
    {
        SwappedProcedure swap("BENHR", cutThenStoppedProcedure);
        RunWorksheetCommand(ws);
    }
    env.boxes.shown.clear();
    SwappedProcedure swap("BENHR", recordingProcedure);
    RunWorksheetCommand(ws);
    EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{});
    EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("THIS RUN'S REPORT\n"));
}

// What the library found where it refused its report file is said whole, with its advice.
TEST_F(RunCommandTest, AReportTheLibraryRefusedSaysWhatItFound) {
    SwappedProcedure swap("BENHR", cutReportProcedure);
    const std::string refusal =
        "\"output.res\" is a pipe that user \"nobody\" owns, and the program writes into a pipe "
        "or device only where it is the user's own or root's.  Every call writes its report "
        "under this name in the current folder: run the calls from a folder of the user's own.";
    cutReportObject.failure = EACCES;
    cutReportObject.refusal = refusal;
    RunWorksheetCommand(ws);
    cutReportObject.refusal.clear();
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("The report of this run could not be written to "
                                                  "\"%1/output.res\": Permission denied.\n")
                                       .arg(seen.currentDirectory) +
                                   QString::fromStdString(refusal) +
                                   QStringLiteral("\nThe document output shows no report.")});
    EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QString());
}

TEST_F(RunCommandTest, RunTimeErrorsEndTheRunWithTheTrapsMessages) {
    struct Case {
        RunProcedure procedure;
        QString message;
    };
    const Case cases[] = {
        {failingProcedure,
         QStringLiteral("Error handler was activated when clicking toolbar,\r\nerror number is 11 "
                        "and error message is:\r\nDivision by zero")},
        {objectNotSetProcedure,
         QStringLiteral("Please open worksheet before trying to run program")},
    };
    for (const Case& c : cases) {
        SwappedProcedure swap("BENHR", c.procedure);
        env.boxes.shown.clear();
        RunWorksheetCommand(ws);
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        // The document output keeps its content; what was written stays.
        EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("previous run's report"));
    }
    EXPECT_EQ(ws.SS.Text(3, 3), QStringLiteral("written before the failure"));
}

// A run that ends in the trap after its library call wrote a report: that report is the program
// folder's "output.res" (each library call that writes a report replaces the file), while the
// document output keeps what it showed.
TEST_F(RunCommandTest, AReportWrittenBeforeARunTimeErrorIsKeptInTheProgramFolder) {
    SwappedProcedure swap("BENHR", failingAfterItsReportProcedure);
    env.writeReport("an earlier run's report\n");
    RunWorksheetCommand(ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error handler was activated when clicking toolbar,\r\nerror number is 11 and "
                  "error message is:\r\nDivision by zero")});
    EXPECT_EQ(env.report(), "THIS RUN'S REPORT\n");
    EXPECT_EQ(kalv::test::readFile(env.programFolder().toStdString() + "output.csv"),
              "THIS RUN'S TABLE\n");
    EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("previous run's report"));
    EXPECT_FALSE(std::filesystem::exists(seen.currentDirectory.toStdString()));
    EXPECT_EQ(QDir::currentPath() + u'/', env.programFolder());
}

TEST_F(RunCommandTest, AProgramFolderThatIsGoneIsReportedByTheTrap) {
    SwappedProcedure swap("BENHR", recordingProcedure);
    globals().ProgramFolder = env.programFolder() + QStringLiteral("missing/");
    RunWorksheetCommand(ws);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error handler was activated when clicking toolbar,\r\nerror number is 76 and "
                  "error message is:\r\nPath not found")});
}

TEST_F(RunCommandTest, LibraryFailuresAreRunTimeErrorsAndTheObjectIsReleased) {
    struct Case {
        com::HRESULT create, call;
        QString message;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {com::REGDB_E_CLASSNOTREG,
         com::S_OK,
         QStringLiteral("Error handler was activated when clicking toolbar,\r\nerror number is 429 "
                        "and error message is:\r\nActiveX component can't create object"),
         {}},
        {com::S_OK,
         com::E_INVALIDARG,
         QStringLiteral("Error handler was activated when clicking toolbar,\r\nerror number is 5 "
                        "and error message is:\r\nInvalid procedure call or argument"),
         {"create", "ICM", "release"}},
    };
    ws.Caption.Set(QStringLiteral("Selected application is ICM    (Untitled1)"));
    ws.SS.SetRows(16);
    ws.SS.SetCols(10);
    for (const Case& c : cases) {
        FakeLibrary lib;
        lib.log.createResult = c.create;
        lib.log.callResult = c.call;
        env.boxes.shown.clear();
        const auto before = kalv::test::AllTexts(ws);
        RunWorksheetCommand(ws);
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        EXPECT_EQ(lib.log.events, c.events);
        EXPECT_EQ(lib.log.liveObjects, 0);
        EXPECT_EQ(kalv::test::AllTexts(ws), before);
        EXPECT_EQ(ws.DocStyleOutput.Text.Get(), QStringLiteral("previous run's report"));
    }
}

// --- on the main window ------------------------------------------------------------------

struct MainWindowRun : ::testing::Test {
    MainWindowRun() {
        main = new frmMain;
        globals().MainForm = main;
        main->show();
    }
    ~MainWindowRun() override {
        globals().MainForm = nullptr;
        delete main.data();
    }
    RunEnvironment env;
    QPointer<frmMain> main;
};

TEST_F(MainWindowRun, WithoutAWorksheetTheGettingStartedWindowClosesAndAMessageShows) {
    auto* help = new QWidget;
    main->addChildWindow(help)->show();
    setLoadedForm(Form::frmStartupHelp, help);
    // The getting-started window is a child window, but not a worksheet; it goes first.
    main->menuItem(QStringLiteral("mnuRun"))->trigger();
    EXPECT_EQ(loadedForm(Form::frmStartupHelp), nullptr);
    EXPECT_EQ(
        env.boxes.prompts(),
        std::vector<QString>{QStringLiteral("Please open a worksheet before running program")});
}

TEST_F(MainWindowRun, AChildWindowWithoutAGridIsReportedByTheTrap) {
    main->addChildWindow(new QWidget)->show();
    QApplication::processEvents();
    ASSERT_NE(main->activeChild(), nullptr);
    RunActiveWorksheet();
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error handler was activated when clicking toolbar,\r\nerror number is 438 and "
                  "error message is:\r\nObject doesn't support this property or method")});
}

TEST_F(MainWindowRun, TheToolbarButtonRunsTheActiveWorksheetAndItsPaneShowsTheReport) {
    FakeLibrary lib;
    frmSS* ws = BuildWorksheet(9);  // ICM
    ASSERT_NE(ws, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(main->activeChildAs<frmSS>(), ws);
    ws->SS.SetText(8, 1, QStringLiteral(".05"));
    main->DispatchToolbarButton(QStringLiteral("Run Application"));
    EXPECT_EQ(lib.log.events, (std::vector<std::string>{"create", "ICM", "release"}));
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("Report of the fake ICM\n"));
    EXPECT_EQ(ws->docStyleOutputBox()->toPlainText(), QStringLiteral("Report of the fake ICM\n"));
}

}  // namespace
}  // namespace kalv::app
