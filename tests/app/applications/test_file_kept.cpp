// The sheet tool's keeping of the recent-file list around a check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_kept.h"
#include "other_user.h"
#include "temp_dir.h"

namespace {

// A list the check made is removed from the folder it was made in, never from where the path
// leads at the end: another user who may rename the entries of a shared folder on the way could
// swap the program folder for a link to a folder of the user's own, which holds a list too.
TEST(FileKept, TheListMadeIsRemovedOnlyFromTheFolderItWasMadeIn) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const kalv::test::TempDir dir;
    const std::string base = dir.path().string();
    const std::string shared = base + "/shared", program = shared + "/program";
    const std::string secret = base + "/private";
    ::chmod(base.c_str(), 0755);
    for (const std::string& folder : {shared, program}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
        ::chown(folder.c_str(), 0, kalv::test::kNobody);
        ::chmod(folder.c_str(), 02775);
    }
    ASSERT_EQ(::mkdir(secret.c_str(), 0700), 0);
    kalv::test::writeFile(secret + "/LastFourFiles.txt", "root's own list");
    {
        const kalv::sheet::FileKept kept(QString::fromStdString(program + "/LastFourFiles.txt"));
        kalv::test::writeFile(program + "/LastFourFiles.txt", "the check's list");
        ASSERT_EQ(kalv::test::asNobody([&] {
                      return ::rename(program.c_str(), (shared + "/moved").c_str()) |
                             ::symlink(secret.c_str(), program.c_str());
                  }),
                  0);
    }
    EXPECT_EQ(kalv::test::readFile(secret + "/LastFourFiles.txt"), "root's own list");
    EXPECT_FALSE(std::filesystem::exists(shared + "/moved/LastFourFiles.txt"));
}

// Another user's list under the name, in a folder shared with that user's group and in one open
// to all, is neither read nor written back: putting back what it held would write the user's
// process's bytes into a file that user reads and changes (here nobody changes it meanwhile).
TEST(FileKept, AnotherUsersListIsNeitherKeptNorWrittenBack) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "a group folder" : "a folder open to all");
        const kalv::test::TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const std::string folder = dir.path().string() + "/program";
        ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
        ::chown(folder.c_str(), 0, kalv::test::kNobody);
        ::chmod(folder.c_str(), group ? 02775 : 01777);
        const std::string list = folder + "/LastFourFiles.txt";
        ASSERT_EQ(kalv::test::writeAsNobody(list, "nobody's list", 0644), 0);
        {
            const kalv::sheet::FileKept kept(QString::fromStdString(list));
            ASSERT_EQ(kalv::test::asNobody([&] {
                          kalv::test::writeFile(list, "nobody's list, changed");
                          return 0;
                      }),
                      0);
        }
        EXPECT_EQ(kalv::test::readFile(list), "nobody's list, changed");
        struct stat st {};
        ASSERT_EQ(::stat(list.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kalv::test::kNobody);
    }
}

// The user's own list kept, then nobody's list put in its place in a group folder (whose entries
// nobody may rename) while the check runs: the user's list is not written into nobody's file.
TEST(FileKept, NothingIsWrittenBackIntoAListAnotherUserPutInItsPlace) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const kalv::test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.path().string() + "/program";
    ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
    ::chown(folder.c_str(), 0, kalv::test::kNobody);
    ::chmod(folder.c_str(), 02775);
    const std::string list = folder + "/LastFourFiles.txt";
    kalv::test::writeFile(list, "root's own list");
    {
        const kalv::sheet::FileKept kept(QString::fromStdString(list));
        ASSERT_EQ(kalv::test::writeAsNobody(folder + "/nobodys", "nobody's list", 0666), 0);
        ASSERT_EQ(kalv::test::asNobody(
                      [&] { return ::rename((folder + "/nobodys").c_str(), list.c_str()); }),
                  0);
    }
    EXPECT_EQ(kalv::test::readFile(list), "nobody's list");
    struct stat st {};
    ASSERT_EQ(::stat(list.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kalv::test::kNobody);
}

}  // namespace
