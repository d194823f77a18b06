// Which folder for temporary files start-up takes, and what a refusal names, where the folder
// $TMPDIR names takes no folder even though a test of access says it would (root and /proc),
// and where no folder for temporary files serves at all.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <string>

#include "../common/child_process.h"
#include "../common/save/mounted_file_system.h"
#include "run/process_folder.h"
#include "run/temporary_folders.h"
#include "shell/temporary_environment.h"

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
// in, nothing serves: $TMPDIR stays what the user set, and the refusal names it.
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
        if (std::string(std::getenv("TMPDIR")) != "/proc") return 1;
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

}  // namespace
}  // namespace kalv::app
