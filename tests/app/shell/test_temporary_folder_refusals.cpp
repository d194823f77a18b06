// Which folder for temporary files start-up takes, and what a refusal names, where the folder
// $TMPDIR names takes no folder even though a test of access says it would (root and /proc),
// and where no folder for temporary files serves at all.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "../common/child_process.h"
#include "../common/save/mounted_file_system.h"
#include "run/process_folder.h"
#include "run/temporary_folders.h"
#include "shell/temporary_environment.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

TEST(TemporaryFolderChoice, AFolderWhereNothingCanBeMadeIsPassedOver) {
    for (const char* named : {"/proc", "/sys"}) {
        SCOPED_TRACE(named);
        const int chosen = test::runInChild([named] {
            ::setenv("TMPDIR", named, 1);
            const QString first = FirstServingTemporaryFolder();
            return first == QStringLiteral("/tmp") ? 0 : first == QString(named) ? 1 : 2;
        });
        EXPECT_EQ(chosen, 0) << "1: the folder $TMPDIR names was taken; 2: another";
    }
}

// With "/tmp" read-only (in a mount namespace of the child's own) and no home to make a folder
// in, nothing serves: $TMPDIR stays what the user set for the program, and the refusal names
// it.
TEST(TemporaryFolderChoice, WhenNoFolderServesTheRefusalNamesTheUsersTmpdir) {
    if (!test::runningAsRoot()) {
        if (test::underContinuousIntegration()) FAIL() << "only root may mount over /tmp";
        GTEST_SKIP() << "only root may mount over /tmp";
    }
    const int result = test::runInChild([] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/tmp", "tmpfs", MS_RDONLY, "mode=1777") != 0)
            return 200;
        ::setenv("TMPDIR", "/proc", 1);
        ::setenv("HOME", "/proc", 1);
        ::unsetenv("XDG_CACHE_HOME");
        const TemporaryEnvironment environment;
        if (TemporaryFolderVariable() != QStringLiteral("/proc")) return 1;
        try {
            const ProcessFolder folder("run", TemporaryFolderOrder());
            return 2;
        } catch (const ReportWriteFailure& failure) {
            return failure.detail.contains(QStringLiteral("(TMPDIR is \"/proc\")")) ? 0 : 3;
        }
    });
    if (result == 200 && !test::underContinuousIntegration())
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(result, 0) << "1: $TMPDIR was changed; 2: a folder was made; 3: the refusal does "
                            "not name the user's TMPDIR";
}

// With $TMPDIR naming a folder that is not there and no folder for temporary files serving,
// the toolkit's runtime folder is made nowhere, the root of the disk least of all: seen in a
// mount namespace of the child's own whose root is a file system of the test's (a read-only
// "/tmp" and home in it), so that nothing the toolkit makes can reach the machine's own root.
TEST(TemporaryFolderChoice, WhenNoFolderServesTheToolkitMakesNothingAtTheRoot) {
    if (!test::runningAsRoot()) {
        if (test::underContinuousIntegration()) FAIL() << "only root may mount";
        GTEST_SKIP() << "only root may mount";
    }
    const test::TempDir root;
    const std::string top = root.path().string();
    const int result = test::runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", top.c_str(), "tmpfs", 0, "mode=0755") != 0)
            return 200;
        for (const char* folder : {"/tmp", "/home"}) {
            const std::string at = top + folder;
            if (::mkdir(at.c_str(), 0755) != 0 ||
                ::mount("tmpfs", at.c_str(), "tmpfs", MS_RDONLY, "mode=1777") != 0)
                return 200;
        }
        // The machine's null device, as every system has it.
        if (::mkdir((top + "/dev").c_str(), 0755) != 0 ||
            ::mknod((top + "/dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            ::chroot(top.c_str()) != 0 || ::chdir("/") != 0)
            return 200;
        ::setenv("TMPDIR", "/missing", 1);
        ::setenv("HOME", "/home", 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
        const TemporaryEnvironment environment;
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("/"))
            names.insert(entry.path().filename().string());
        if (names != std::set<std::string>{"dev", "tmp", "home"}) return 1;
        try {
            const ProcessFolder folder("run", TemporaryFolderOrder());
            return 2;
        } catch (const ReportWriteFailure& failure) {
            return failure.detail.contains(QStringLiteral("(TMPDIR is \"/missing\")")) ? 0 : 3;
        }
    });
    if (result == 200 && !test::underContinuousIntegration())
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(result, 0) << "1: something was made at the root; 2: a folder was made; 3: the "
                            "refusal does not name the user's TMPDIR";
}

}  // namespace
}  // namespace kalv::app
