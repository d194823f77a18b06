// Saves on every kind of file system a user saves to, each mounted by the test where it runs as
// root: the test's own disk, tmpfs, ramfs (no user attributes, no access control lists), and
// exFAT and NTFS images (no unnamed files, modes fixed by the mount).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "mounted_file_system.h"

using kalv::test::FileSystem;
using kalv::test::onMounted;

namespace {

class SaveFileSystems : public ::testing::TestWithParam<FileSystem> {};

// The file systems are what the table says they are, so that each case below meets what it is
// meant to: a folder's mode fixed by the exFAT mount, no user attributes on ramfs or exFAT.
TEST_P(SaveFileSystems, EachFileSystemIsTheKindItStandsFor) {
    const FileSystem kind = GetParam();
    const auto run = onMounted(kind, 0, 0, [kind](const std::string& at) {
        std::string wrong;
        const std::string folder = at + "/private";
        struct stat st {};
        if (::mkdir(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), 0700) != 0 ||
            ::stat(folder.c_str(), &st) != 0)
            return std::string("cannot make a folder\n");
        const bool modeKept = (st.st_mode & 0777) == 0700;
        if (modeKept != (kind != FileSystem::ExFat && kind != FileSystem::Ntfs))
            wrong += "a folder's mode " + std::to_string(st.st_mode & 0777) + "\n";
        const bool attributes = ::setxattr(folder.c_str(), "user.probe", "1", 1, 0) == 0;
        if (attributes == (kind == FileSystem::Ramfs || kind == FileSystem::ExFat))
            wrong += "user attributes where none were expected, or the other way round\n";
        return wrong;
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

INSTANTIATE_TEST_SUITE_P(, SaveFileSystems, ::testing::ValuesIn(kalv::test::allFileSystems()),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
