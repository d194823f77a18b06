// A test's scratch folder as its working folder: at its end the folder the test worked in comes
// back, also where the test then acts as another user to whom a folder above it is closed, as a
// checkout in a home of mode 0700 is to every user but its owner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "other_user.h"
#include "temp_dir.h"

namespace kalv::temp_dir_return_tests {
namespace {

TEST(InTempDir, TheWorkingFolderComesBackThoughAFolderAboveItIsClosedToTheUserThen) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const int before = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(before, 0);
    const test::TempDir checkout;  // root's, 0700
    const std::string build = checkout.file("build");
    ASSERT_EQ(::mkdir(build.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(build.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(build.c_str()), 0);

    std::optional<test::InTempDir> scratch(std::in_place);
    const std::string scratchPath = scratch->path().string();
    const bool acting = ::setegid(test::kNobody) == 0 && ::seteuid(test::kNobody) == 0;
    scratch.reset();
    struct stat here {};
    const bool seen = ::stat(".", &here) == 0;
    ::seteuid(0);
    ::setegid(0);
    std::error_code ec;
    std::filesystem::remove_all(scratchPath, ec);  // where nobody could not remove it

    struct stat built {};
    ASSERT_EQ(::stat(build.c_str(), &built), 0);
    EXPECT_TRUE(acting);
    EXPECT_TRUE(seen && here.st_dev == built.st_dev && here.st_ino == built.st_ino)
        << "the working folder is not the one the test worked in";
    EXPECT_EQ(::fchdir(before), 0);
    ::close(before);
}

}  // namespace
}  // namespace kalv::temp_dir_return_tests
