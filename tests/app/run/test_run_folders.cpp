// The folders that runs and batches make for their calls' report files: where they are made when
// the folder for temporary files does not serve, and the removal of those that dead processes
// left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "../common/save/mounted_file_system.h"
#include "common/owned_fd.h"
#include "file_permissions.h"
#include "run/run_command.h"
#include "run/run_report.h"
#include "run/temporary_folders.h"
#include "run_test_support.h"
#include "worksheet/worksheet.h"

namespace kalv::app {
namespace {

using kalv::test::RunEnvironment;
using kalv::test::TempDir;
using kalv::test::Tmpdir;

// The names in a folder that begin "kalveno-".
std::vector<std::string> runFoldersIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("kalveno-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A $TMPDIR that names no usable folder falls back to /tmp: never to "/" or the current folder;
// as root and as an ordinary user.
TEST(RunFolders, AnUnusableTemporaryFolderFallsBackToTmp) {
    TempDir dir;
    const std::string file = dir.file("a-file");
    kalv::test::writeFile(file, "x");
    const std::string missing = dir.file("missing");
    const char* values[] = {missing.c_str(), file.c_str(), "relative/folder", "", nullptr};
    const bool asNobody = kalv::test::runningAsRoot();
    for (const char* value : values) {
        SCOPED_TRACE(value ? value : "(not set)");
        const Tmpdir tmpdir(value);
        for (const bool nobody : {false, true}) {
            if (nobody && !asNobody) continue;
            SCOPED_TRACE(nobody ? "as nobody" : "as this user");
            const int made = kalv::test::runInChild([&] {
                if (nobody && !kalv::test::becomeNobody()) return 250;
                const PrivateReportFolder folder("run");
                if (!folder.path().startsWith(QStringLiteral("/tmp/kalveno-run-"))) return 1;
                return QDir::currentPath() == folder.path() ? 0 : 2;
            });
            EXPECT_EQ(made, 0);
        }
    }
    for (const std::string& name : runFoldersIn("/"))
        ADD_FAILURE() << "a folder was made at \"/\": " << name;
}

// Where no folder takes the run's folder, the failure names the last folder tried and says what
// $TMPDIR is and why each folder was refused.
TEST(RunFolders, WhenNoFolderServesTheFailureNamesTheFoldersAndTmpdir) {
    TempDir dir;
    const QString first = QString::fromStdString(dir.file("first"));
    const QString second = QString::fromStdString(dir.file("second"));
    ASSERT_TRUE(QDir().mkdir(second));
    ASSERT_EQ(::chmod(second.toLocal8Bit().constData(), 0555), 0);
    const Tmpdir tmpdir(first.toLocal8Bit().constData());
    const kalv::test::FilePermissionsEnforced enforced;
    if (!enforced.holds()) GTEST_SKIP() << "file modes do not hold for this process";
    try {
        const PrivateReportFolder folder("run", {first, second});
        ADD_FAILURE() << "a folder was made: " << folder.path().toStdString();
    } catch (const ReportWriteFailure& failure) {
        EXPECT_EQ(failure.file, second + QStringLiteral("/kalveno-run-%1-XXXXXX").arg(::getpid()));
        EXPECT_EQ(failure.reason(), QStringLiteral("Permission denied"));
        EXPECT_EQ(failure.detail,
                  QStringLiteral("No folder for temporary files took the run's folder (TMPDIR is "
                                 "\"%1\"): \"%1\" (No such file or directory), \"%2\" "
                                 "(Permission denied)")
                      .arg(first, second));
    }
}

// A folder in which someone else may rename what the run makes (others may write in it without
// the sticky bit, or it is another user's) is passed over, and the failure says why.
TEST(RunFolders, AFolderInWhichOthersMaySwapWhatIsMadeIsPassedOver) {
    const QString writable = QStringLiteral("others may write in it and it lacks the sticky bit");
    struct Case {
        const char* name;
        mode_t mode;
        bool othersFolder;
        QString passedOverBecause;                  // empty where the folder serves
        std::optional<gid_t> group = std::nullopt;  // the folder's, where the test is root
    };
    std::vector<Case> cases = {
        {"others may write, no sticky bit", 0777, false, writable},
        {"others may write, sticky bit", 01777, false, {}},
        {"the group may write, sticky bit", 01770, false, {}},
        {"the user's alone", 0700, false, {}},
        {"others may read", 0755, false, {}},
    };
    if (kalv::test::runningAsRoot()) {
        // The owner of a sticky folder may still rename anything in it.
        const QString othersFolder = QStringLiteral("it belongs to another user");
        cases.push_back({"another user's", 0755, true, othersFolder});
        cases.push_back({"another user's, sticky bit", 01777, true, othersFolder});
        // A group that holds others (nobody's own, which other users have too) lets them swap;
        // one of the owner's alone (root's own) lets no one else.
        cases.push_back({"a group that holds others may write, no sticky bit", 0770, false,
                         writable, gid_t(kalv::test::kNobody)});
        cases.push_back(
            {"a group of the user's alone may write, no sticky bit", 0770, false, {}, gid_t(0)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        ASSERT_EQ(::chmod(dir.path().c_str(), c.mode), 0);
        if (c.othersFolder) {
            ASSERT_EQ(::chown(dir.path().c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
        }
        if (c.group) {
            ASSERT_EQ(::chown(dir.path().c_str(), 0, *c.group), 0);
        }
        try {
            const PrivateReportFolder made("run", {folder});
            EXPECT_TRUE(c.passedOverBecause.isEmpty()) << made.path().toStdString();
            EXPECT_TRUE(made.path().startsWith(folder + QStringLiteral("/kalveno-run-")));
        } catch (const ReportWriteFailure& failure) {
            EXPECT_EQ(failure.detail,
                      QStringLiteral("No folder for temporary files took the run's folder (TMPDIR "
                                     "is %1): \"%2\" (%3)")
                          .arg(qEnvironmentVariableIsSet("TMPDIR")
                                   ? u'"' + qEnvironmentVariable("TMPDIR") + u'"'
                                   : QStringLiteral("not set"),
                               folder, c.passedOverBecause));
        }
        EXPECT_EQ(runFoldersIn(dir.path().string()), std::vector<std::string>{});
    }
}

// A folder on a disk another user mounted is passed over, however it shows its modes: that
// user's program could swap anything the run makes there. The same disk mounted by root serves.
TEST(RunFolders, AFolderOnADiskAnotherUserServesIsPassedOver) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const std::string asRoots = "no_detach,uid=0,gid=0,umask=077,default_permissions,allow_other";
    for (const uid_t mounter : {kalv::test::kNobody, uid_t(0)}) {
        SCOPED_TRACE(mounter == 0 ? "mounted by root" : "mounted by nobody");
        const auto run = kalv::test::onMounted(
            kalv::test::FileSystem::Ntfs, 0, 0,
            [&](const std::string& at) {
                const QString folder = QString::fromStdString(at);
                try {
                    const PrivateReportFolder made("run", {folder});
                    return mounter == 0 ? std::string() : "a folder was made there\n";
                } catch (const ReportWriteFailure& failure) {
                    const QString why = QStringLiteral(
                        "\"%1\" (it lies on a disk that user \"nobody\" mounted, whose program "
                        "could swap what is made there)");
                    return mounter != 0 && failure.detail.contains(why.arg(folder))
                               ? std::string()
                               : "said: " + failure.detail.toStdString() + '\n';
                }
            },
            nullptr, asRoots, mounter);
        KALV_REQUIRE_MOUNTED(run);
        EXPECT_EQ(run.failures, "");
    }
}

// The folders a run makes are the user's alone whatever the umask: the user's own folder for
// temporary files where it was missing, and the run's folder in it.
TEST(RunFolders, TheFoldersARunMakesAreTheUsersAlone) {
    TempDir dir;
    const std::string own = dir.file("cache/kalveno");
    const std::string modes = kalv::test::answerInChild([&] {
        ::umask(0);
        ::setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
        const PrivateReportFolder folder("run", {OwnTemporaryFolder()});
        struct stat ownFolder {
        }, runFolder{};
        if (::stat(own.c_str(), &ownFolder) != 0 || ::stat(".", &runFolder) != 0)
            return std::string("(missing)");
        return std::to_string(ownFolder.st_mode & 07777) + ' ' +
               std::to_string(runFolder.st_mode & 07777);
    });
    EXPECT_EQ(modes, std::to_string(0700) + ' ' + std::to_string(0700));
}

// A run or a batch removes the run, batch and runtime folders of the user's own whose process is
// gone; the folders of live processes, of other users, those others may write in, links, and
// anything else stay.
TEST(RunFolders, FoldersOfDeadProcessesAreRemovedAndNoOneElses) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // What a link of a dead folder's name leads to: a folder of the user's own.
    TempDir linked;
    kalv::test::writeFile(linked.file("kept"), "kept");
    const std::string dead = std::to_string(kalv::test::deadProcess());
    const std::string live = std::to_string(::getppid());
    enum Kind { Folder, File, Link };
    struct Case {
        std::string name;
        bool stays;
        Kind kind = Folder;
        mode_t mode = 0755;
        bool nobodys = false;  // the folder belongs to nobody (only where the test is root)
        std::optional<gid_t> group = std::nullopt;  // the folder's (only where the test is root)
    };
    std::vector<Case> cases = {
        {"kalveno-run-" + dead + "-a1B2c3", false},
        {"kalveno-batch-" + dead + "-a1B2c3", false},
        {"kalveno-runtime-" + dead + "-a1B2c3", false},
        {"kalveno-run-" + dead + "-priv01", false, Folder, 0700},
        {"kalveno-run-" + live + "-a1B2c3", true},                // a run still going
        {"kalveno-runtime-" + live + "-a1B2c3", true},            // a runtime folder in use
        {"kalveno-run-" + dead + "-lockd1", true},                // locked by a live process
        {"kalveno-run-" + dead + "-other1", true, Folder, 0757},  // others may write in it
        {"kalveno-runtime-" + dead + "-link01", true, Link},      // a link to a folder
        {"kalveno-run-a1B2c3", true},                             // no process named
        {"kalveno-print-" + dead + "-a1B2c3", true},              // not a run's
        {"kalveno-run-" + dead + "-a1B2c3x", true},               // not the form of a run's folder
        {"kalveno-run-" + dead + "-filed1", true, File},          // a file
    };
    if (kalv::test::runningAsRoot()) {
        cases.push_back({"kalveno-run-" + dead + "-nobody", true, Folder, 0755, true});
        cases.push_back({"kalveno-runtime-" + dead + "-nobody", true, Folder, 0700, true});
        // A group that holds others may write in it; one of the user's alone lets no one else.
        cases.push_back({"kalveno-run-" + dead + "-group1", true, Folder, 0775, false,
                         gid_t(kalv::test::kNobody)});
        cases.push_back({"kalveno-run-" + dead + "-usrgr1", false, Folder, 0775, false, 0});
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.kind == Folder) {
            std::filesystem::create_directory(path);
            kalv::test::writeFile(path + "/output.res", "left");
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
            if (c.nobodys) {
                ASSERT_EQ(::chown(path.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
            }
            if (c.group) {
                ASSERT_EQ(::chown(path.c_str(), 0, *c.group), 0);
            }
        } else if (c.kind == File) {
            kalv::test::writeFile(path, "left");
        } else {
            ASSERT_EQ(::symlink(linked.path().c_str(), path.c_str()), 0);
        }
        if (c.stays) expected.push_back(c.name);
    }
    // The lock of a live process that shares the folder from elsewhere.
    const OwnedFd held(
        ::open(dir.file("kalveno-run-" + dead + "-lockd1").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    const int made = kalv::test::runInChild([&] {
        const PrivateReportFolder folder("batch", {QString::fromStdString(dir.path().string())});
        return 0;
    });
    EXPECT_EQ(made, 0);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(runFoldersIn(dir.path().string()), expected);
    for (const Case& c : cases) {
        if (c.stays && c.kind == Folder) {
            EXPECT_EQ(kalv::test::readFile(dir.file(c.name) + "/output.res"), "left") << c.name;
        }
    }
    EXPECT_EQ(kalv::test::readFile(linked.file("kept")), "kept");
}

// To an ordinary user a live process of another user is one it may not signal: that process
// has not gone, and the folder named after it stays, though it is the user's own and unlocked.
TEST(RunFolders, AnotherUsersLiveProcessCountsAsLive) {
    KALV_REQUIRE_ROOT("needs root to act as another user");
    TempDir dir;
    ASSERT_EQ(::chown(dir.path().c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string ofRoot = "kalveno-run-" + std::to_string(::getpid()) + "-a1B2c3";
    const std::string ofTheDead =
        "kalveno-run-" + std::to_string(kalv::test::deadProcess()) + "-a1B2c3";
    for (const std::string& name : {ofRoot, ofTheDead}) {
        ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0700), 0);
        ASSERT_EQ(::chown(dir.file(name).c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    }
    const int made = kalv::test::runInChild([&] {
        if (!kalv::test::becomeNobody()) return 250;
        const PrivateReportFolder folder("batch", {QString::fromStdString(dir.path().string())});
        return 0;
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(runFoldersIn(dir.path().string()), std::vector<std::string>{ofRoot});
}

// A run's folder is locked while the run lasts: a clean-up that takes the run's process for
// dead (in a system sharing the folder, where that number names no process) leaves it.
TEST(RunFolders, ALiveRunsFolderIsLeftByACleanUpThatTakesItsProcessForDead) {
    TempDir dir;
    const QString parent = QString::fromStdString(dir.path().string());
    const PrivateReportFolder live("run", {parent});
    kalv::test::writeFile(live.path().toStdString() + "/output.res", "live");
    const std::string elsewhere =
        dir.file("kalveno-run-" + std::to_string(kalv::test::deadProcess()) + "-a1B2c3");
    ASSERT_EQ(::rename(live.path().toLocal8Bit().constData(), elsewhere.c_str()), 0);
    const int made = kalv::test::runInChild([&] {
        const PrivateReportFolder folder("batch", {parent});
        return 0;
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(kalv::test::readFile(elsewhere + "/output.res"), "live");
    // Back under its own name, for the run to remove.
    ASSERT_EQ(::rename(elsewhere.c_str(), live.path().toLocal8Bit().constData()), 0);
}

void reportingProcedure(Worksheet&) {
    QFile report(QStringLiteral("output.res"));
    report.open(QIODevice::WriteOnly);
    report.write(QByteArray(1 << 20, 'r'));
}

// Runs killed at random moments leave their folders; the next run removes them all.
TEST(RunFolders, RunsKilledAtRandomMomentsLeaveNoFolderAfterTheNextRun) {
    RunEnvironment env;
    kalv::test::ProcedureSheet sheet(reportingProcedure);
    Worksheet& ws = sheet.ws;
    TempDir temporary;
    const Tmpdir tmpdir(temporary.path().c_str());
    std::mt19937 random(42);
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(20);
            for (;;) RunWorksheetCommand(ws);
        }
        ::usleep(useconds_t(random() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    const std::size_t left = runFoldersIn(temporary.path().string()).size();
    RecordProperty("folders the killed runs left", int(left));
    env.boxes.shown.clear();
    RunWorksheetCommand(ws);
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(runFoldersIn(temporary.path().string()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kalv::app
