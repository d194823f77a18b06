// A newcomer's install as Debian and Ubuntu set users up: umask 002 and a group of the user's
// own, so that every file the user makes is group-writable and the group holds no one else. The
// built libraries, copied with the modes that umask gives them, register with the registration
// command; the run creates the library object through the registry; and MATCH computes with the
// user's own model tables (0664) in the program folder, with no shipped copy to fall back on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "applications/match_layout.h"
#include "bin_dir.h"
#include "other_user.h"
#include "program/folders.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

using kalv::test::kBin;

TEST(InstallUnderUmask002, CopiedLibrariesRegisterAndMatchComputesWithTheUsersOwnTables) {
    // Root's own group holds no one but root; another user's may hold others.
    KALV_REQUIRE_ROOT("needs a group of the user's alone: root's");
    kalv::test::RunEnvironment env;
    const kalv::test::TempDir install, noneShipped;
    ::chmod(install.path().c_str(), 0755);
    const QString shippedBefore = ShippedFolder();
    ShippedFolder() = QString::fromStdString(noneShipped.path().string());
    ::setenv("KALVENO_REGISTRY", install.file("config/kalveno/registry").c_str(), 1);
    const mode_t umaskBefore = ::umask(002);

    for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"}) {
        SCOPED_TRACE(library);
        const std::string copy = install.file(library);
        std::filesystem::copy_file(kBin + '/' + library, copy);
        ::chmod(copy.c_str(), 0775);  // as a build or an unpacked archive leaves it
        struct stat st {};
        ASSERT_EQ(::stat(copy.c_str(), &st), 0);
        ASSERT_EQ(st.st_gid, ::getegid());
        EXPECT_EQ(std::system((kBin + "/kalv-regsvr " + copy + " >/dev/null").c_str()), 0);
    }
    const std::string tables = env.programFolder().toStdString() + "MLTQMA.csv";
    kalv::test::writeFile(tables,
                          kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/data/MLTQMA.csv"));
    struct stat st {};
    ASSERT_EQ(::stat(tables.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);

    auto ws = kalv::test::TemplateWorksheet(11);
    kalv::test::Choose(*ws, match::kSex, QStringLiteral("Males"));
    kalv::test::Choose(*ws, match::kFamily, QStringLiteral("New Coale-Demeny West"));
    kalv::test::Choose(*ws, match::kIndicator, QStringLiteral("e(x)"));
    kalv::test::Type(*ws, match::kMatchedValue, QStringLiteral("60"));
    kalv::test::Type(*ws, match::kAge, QStringLiteral("0"));
    RunWorksheetCommand(*ws);
    ::umask(umaskBefore);
    ShippedFolder() = shippedBefore;
    ::unsetenv("KALVENO_REGISTRY");

    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();
    // The table found has the e(0) asked for.
    EXPECT_NEAR(ws->SS.Value(6, 13), 60, kalv::test::kMatchSearch);
}

}  // namespace
}  // namespace kalv::app
