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
#include <functional>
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

// Start-up where no folder for temporary files serves, in a child of its own mount namespace
// that `setUp` prepares (false: it could not) with $HOME leading nowhere a folder can be made:
// 0 when $TMPDIR still reads as `tmpdir` for the program, the toolkit was asked for its
// runtime folder, `madeNothing` holds, and a run's folder is then refused naming that $TMPDIR;
// 1 when $TMPDIR reads otherwise, 2 when a run's folder was made, 3 when the refusal does not
// name it, 4 when something was made, 200 when there was no namespace to prepare.
int startWhereNoFolderServes(const std::function<bool()>& setUp, const char* tmpdir,
                             const char* home, const std::function<bool()>& madeNothing) {
    return test::runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !setUp())
            return 200;
        ::setenv("TMPDIR", tmpdir, 1);
        ::setenv("HOME", home, 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
        const TemporaryEnvironment environment;
        if (TemporaryFolderVariable() != QString::fromUtf8(tmpdir)) return 1;
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!madeNothing()) return 4;
        try {
            const ProcessFolder folder("run", TemporaryFolderOrder());
            return 2;
        } catch (const ReportWriteFailure& failure) {
            return failure.detail.contains(QStringLiteral("(TMPDIR is \"%1\")").arg(tmpdir)) ? 0
                                                                                             : 3;
        }
    });
}

// Nothing serves where "/tmp" is read-only and $TMPDIR names /proc (where nothing can be made
// though a test of access says root could) or a folder that is not there: the toolkit's
// runtime folder is made nowhere, the root of the disk least of all, and a refusal names
// $TMPDIR as the user set it. The toolkit's own root is a file system of the test's, so that
// nothing it makes can reach the machine's root.
TEST(TemporaryFolderChoice, WhenNoFolderServesNothingIsMadeAndTheRefusalNamesTheUsersTmpdir) {
    KALV_REQUIRE_ROOT("only root may mount");
    for (const char* tmpdir : {"/proc", "/missing"}) {
        SCOPED_TRACE(tmpdir);
        const test::TempDir root;
        const std::string top = root.path().string();
        const auto setUp = [&] {
            if (::mount("tmpfs", top.c_str(), "tmpfs", 0, "mode=0755") != 0) return false;
            for (const char* folder : {"/tmp", "/home", "/proc"}) {
                const std::string at = top + folder;
                if (::mkdir(at.c_str(), 0755) != 0) return false;
            }
            // Read-only /tmp and home, the machine's /proc and its null device, as every
            // system has them.
            return ::mount("tmpfs", (top + "/tmp").c_str(), "tmpfs", MS_RDONLY, "mode=1777") == 0 &&
                   ::mount("tmpfs", (top + "/home").c_str(), "tmpfs", MS_RDONLY, nullptr) == 0 &&
                   ::mount("proc", (top + "/proc").c_str(), "proc", 0, nullptr) == 0 &&
                   ::mkdir((top + "/dev").c_str(), 0755) == 0 &&
                   ::mknod((top + "/dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                   ::chroot(top.c_str()) == 0 && ::chdir("/") == 0;
        };
        const auto madeNothing = [] {
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator("/"))
                names.insert(entry.path().filename().string());
            return names == std::set<std::string>{"dev", "home", "proc", "tmp"};
        };
        const int result = startWhereNoFolderServes(setUp, tmpdir, "/home", madeNothing);
        if (result == 200 && !test::underContinuousIntegration())
            GTEST_SKIP() << "no mount namespace of the test's own";
        EXPECT_EQ(result, 0) << "1: $TMPDIR was changed; 2: a folder was made; 3: the refusal "
                                "does not name the user's TMPDIR; 4: something was made at the "
                                "root";
    }
}

}  // namespace
}  // namespace kalv::app
