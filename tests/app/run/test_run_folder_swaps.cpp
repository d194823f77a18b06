// Another process swaps a run's folder for a symbolic link: a dead process's folder while a run
// clears such folders away, or the live run's own folder while its calls run; racing, or
// stopping the run in the one window between two of its calls that each defence closes. Nothing
// outside the run's own folder may be removed, and the report shown is the run's own or none,
// never a file a link in the run's folder leads to.
//
// The folder for temporary files is one that others may write without the sticky bit (the
// attacker another user), which no run may use, and the user's own (the attacker a process of
// the same user, the one who could swap there), where the run's folder is made and only its
// descriptors keep the run to its own folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "../common/child_process.h"
#include "run/run_command.h"
#include "run/run_report.h"
#include "run_test_support.h"
#include "traced_child.h"
#include "worksheet/worksheet.h"

namespace kalv::app {
namespace {

using kalv::test::readFile;
using kalv::test::RunEnvironment;
using kalv::test::TempDir;
using kalv::test::Tmpdir;
using kalv::test::writeFile;

// The folder for temporary files, and who swaps in it.
struct Parent {
    const char* name;
    mode_t mode;
    bool attackerIsNobody;
};
const Parent kParents[] = {
    {"others may write, no sticky bit", 0777, true},
    {"the user's own", 0700, false},
};

// A folder of private files the swap links to: two files and a folder holding a third, and a
// report planted for the run to take as its own.
class LinkedFolder {
  public:
    LinkedFolder() {
        writeFile(dir_.file("a"), "a");
        std::filesystem::create_directory(dir_.file("sub"));
        writeFile(dir_.file("sub/b"), "b");
        writeFile(dir_.file("output.res"), "planted report");
    }
    std::string path() const { return dir_.path().string(); }
    // Every file still there with its contents.
    bool intact() const {
        return readFile(dir_.file("a")) == "a" && readFile(dir_.file("sub/b")) == "b" &&
               readFile(dir_.file("output.res")) == "planted report";
    }

  private:
    TempDir dir_;
};

// The attacker: a child process, nobody where the test may become nobody, doing `attack` until
// it is stopped.
class Attacker {
  public:
    Attacker(bool asNobody, const std::function<void()>& attack) : pid_(::fork()) {
        if (pid_ != 0) return;
        ::alarm(120);
        if (asNobody && kalv::test::runningAsRoot() && !kalv::test::becomeNobody()) ::_exit(250);
        attack();
        ::_exit(0);
    }
    ~Attacker() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool started() const { return pid_ > 0; }

  private:
    pid_t pid_;
};

// A dead process's run folder swapped back and forth with a link to another folder while runs
// clear the dead folders away (each run starts by removing them).
TEST(RunFolderSwaps, ADeadProcesssFolderSwappedDuringTheCleanUpRemovesNothingOutsideIt) {
    for (const Parent& p : kParents) {
        SCOPED_TRACE(p.name);
        TempDir parent;
        ASSERT_EQ(::chmod(parent.path().c_str(), p.mode), 0);
        const LinkedFolder linked;
        const std::string dead =
            parent.file("kalveno-run-" + std::to_string(kalv::test::deadProcess()) + "-a1B2c3");
        const std::string swap = parent.file("swap");
        ASSERT_EQ(::mkdir(dead.c_str(), 0700), 0);
        const Attacker attacker(p.attackerIsNobody, [&] {
            if (::symlink(linked.path().c_str(), swap.c_str()) != 0) ::_exit(251);
            for (;;) ::renameat2(AT_FDCWD, dead.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
        });
        ASSERT_TRUE(attacker.started());
        const Tmpdir tmpdir(parent.path().c_str());
        for (int run = 0; run < 60 && linked.intact(); ++run) {
            // The dead folder again, with a report in it, where the last run removed it.
            // Written through the folder made: its name may already lead to the linked folder.
            const int made = ::mkdir(dead.c_str(), 0700) == 0
                                 ? ::open(dead.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW)
                                 : -1;
            if (made >= 0) {
                const int report = ::openat(made, "output.res", O_WRONLY | O_CREAT, 0600);
                if (report >= 0) (void)!::write(report, "left", 4), ::close(report);
                ::close(made);
            }
            const PrivateReportFolder folder("run");
        }
        EXPECT_TRUE(linked.intact());
    }
}

// The name of the one entry in `folder` that begins with `prefix`; empty when there is none.
std::string entryStartingWith(const std::string& folder, const std::string& prefix) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) return name;
    }
    return {};
}

// Puts a link to `target` in place of `path`, which moves to `movedTo`.
void swapForLink(const std::string& path, const std::string& movedTo, const std::string& target) {
    if (::rename(path.c_str(), movedTo.c_str()) == 0) ::symlink(target.c_str(), path.c_str());
}

// The swaps no racing process could count on hitting, made in the one window each defence
// closes: the process that swaps is a process of the user's own, in the user's own folder for
// temporary files.
TEST(RunFolderSwaps, ANameSwappedForALinkBetweenTwoCallsLeadsNowhere) {
    struct Case {
        const char* what;
        // Whether the traced process has just made the run's folder, or is clearing a dead
        // process's folder away and found a folder in it.
        bool (*window)(const kalv::test::ReturnedCall&);
        bool deadFolder;
    };
    const Case cases[] = {
        {"the run's folder, after it is made and before it is opened",
         [](const kalv::test::ReturnedCall& call) {
             return call.number == SYS_mkdirat && call.result == 0;
         },
         false},
        {"a folder in a dead process's folder, between the clean-up's unlink and its open",
         [](const kalv::test::ReturnedCall& call) {
             return call.number == SYS_unlinkat && call.result == -EISDIR;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir parent;
        ASSERT_EQ(::chmod(parent.path().c_str(), 0700), 0);
        const LinkedFolder linked;
        const std::string dead =
            parent.file("kalveno-run-" + std::to_string(kalv::test::deadProcess()) + "-a1B2c3");
        if (c.deadFolder) {
            ASSERT_EQ(::mkdir(dead.c_str(), 0700), 0);
            ASSERT_EQ(::mkdir((dead + "/sub").c_str(), 0700), 0);
            writeFile(dead + "/sub/output.res", "left");
        }
        bool swapped = false;
        const int result = kalv::test::runTracedInChild(
            [&] {
                try {
                    const PrivateReportFolder folder(
                        "run", {QString::fromStdString(parent.path().string())});
                    return 0;
                } catch (const ReportWriteFailure&) {
                    return 1;
                }
            },
            [&](const kalv::test::ReturnedCall& call) {
                if (swapped || !c.window(call)) return;
                const std::string swappedPath =
                    c.deadFolder
                        ? dead + "/sub"
                        : parent.file(entryStartingWith(parent.path().string(), "kalveno-run-"));
                swapForLink(swappedPath, parent.file("moved"), linked.path());
                swapped = true;
            });
        if (result == kalv::test::kNotTraced) GTEST_SKIP() << "no process can be traced here";
        EXPECT_TRUE(swapped);
        EXPECT_TRUE(linked.intact());
        // A run whose folder is no longer its own is refused; the clean-up passes over the link.
        EXPECT_EQ(result, c.deadFolder ? 0 : 1);
    }
}

// The run's folder moved away and its name given to a folder or a link of someone else's while
// the run goes on: at its end the run empties its own folder, wherever it went, and removes
// the name only while it still names that folder.
TEST(RunFolderSwaps, ANameSwappedWhileTheRunGoesOnStays) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "another folder");
        TempDir parent;
        ASSERT_EQ(::chmod(parent.path().c_str(), 0700), 0);
        const LinkedFolder linked;
        const std::string moved = parent.file("moved");
        std::string path;
        {
            const PrivateReportFolder folder("run",
                                             {QString::fromStdString(parent.path().string())});
            path = folder.path().toStdString();
            writeFile(path + "/output.res", "own report");
            ASSERT_EQ(::rename(path.c_str(), moved.c_str()), 0);
            if (link)
                ASSERT_EQ(::symlink(linked.path().c_str(), path.c_str()), 0);
            else
                ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        }
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), link);
        EXPECT_TRUE(linked.intact());
        EXPECT_TRUE(std::filesystem::is_empty(moved));
    }
}

// The pipes between the run procedure and the attacker: the run's folder goes one way, the word
// that the swap is done the other.
int gToAttacker = -1;
int gFromAttacker = -1;

// A run procedure whose call writes its report, and whose folder is then swapped for a link.
void swappedRun(Worksheet&) {
    writeFile("output.res", "own report");
    const std::string folder = std::filesystem::current_path().string() + '\n';
    char done = 0;
    if (::write(gToAttacker, folder.data(), folder.size()) == ssize_t(folder.size()))
        (void)!::read(gFromAttacker, &done, 1);
}

TEST(RunFolderSwaps, TheRunsOwnFolderSwappedWhileItRunsShowsItsOwnReportAndRemovesNothingElse) {
    RunEnvironment env;
    kalv::test::ProcedureSheet sheet(swappedRun);
    Worksheet& ws = sheet.ws;
    for (const Parent& p : kParents) {
        SCOPED_TRACE(p.name);
        TempDir parent;
        ASSERT_EQ(::chmod(parent.path().c_str(), p.mode), 0);
        const LinkedFolder linked;
        int toAttacker[2], fromAttacker[2];
        ASSERT_EQ(::pipe(toAttacker), 0);
        ASSERT_EQ(::pipe(fromAttacker), 0);
        {
            const Attacker attacker(p.attackerIsNobody, [&] {
                char folder[4096] = {};
                for (std::size_t n = 0; n < sizeof folder - 1;) {
                    if (::read(toAttacker[0], folder + n, 1) != 1 || folder[n] == '\n') {
                        folder[n] = 0;
                        break;
                    }
                    ++n;
                }
                // Moved away, and a link in its place; the run is told either way.
                const std::string moved = parent.file("moved");
                if (::rename(folder, moved.c_str()) == 0) ::symlink(linked.path().c_str(), folder);
                (void)!::write(fromAttacker[1], "x", 1);
                ::pause();
            });
            ASSERT_TRUE(attacker.started());
            gToAttacker = toAttacker[1];
            gFromAttacker = fromAttacker[0];
            env.writeReport("");
            const Tmpdir tmpdir(parent.path().c_str());
            RunWorksheetCommand(ws);
        }
        for (const int fd : {toAttacker[0], toAttacker[1], fromAttacker[0], fromAttacker[1]})
            ::close(fd);
        EXPECT_TRUE(linked.intact());
        const QString shown = ws.DocStyleOutput.Text.Get();
        EXPECT_TRUE(shown == QStringLiteral("own report") || shown.isEmpty())
            << shown.toStdString();
        const std::string kept = env.report();
        EXPECT_TRUE(kept == "own report" || kept.empty()) << kept;
    }
}

// The file a report left as a link leads to.
std::string gLinkedReport;

void linkedReportRun(Worksheet&) { (void)!::symlink(gLinkedReport.c_str(), "output.res"); }

// A report file the run's calls left as a link is never read through it: the file it leads to
// is neither shown nor kept as the run's report.
TEST(RunFolderSwaps, AReportLeftAsALinkIsNotReadThroughIt) {
    RunEnvironment env;
    kalv::test::ProcedureSheet sheet(linkedReportRun);
    Worksheet& ws = sheet.ws;
    const LinkedFolder linked;
    gLinkedReport = linked.path() + "/output.res";
    env.writeReport("");
    RunWorksheetCommand(ws);
    EXPECT_NE(ws.DocStyleOutput.Text.Get(), QStringLiteral("planted report"));
    EXPECT_NE(env.report(), "planted report");
    EXPECT_TRUE(linked.intact());
}

}  // namespace
}  // namespace kalv::app
