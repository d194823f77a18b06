// A file cut by a save that did not end is deleted and made again at the same name: the new
// file, even where it is given the earlier file's inode number, is offered no copy of the
// earlier one. Where the file system keeps no birth time (ramfs), inode numbers are handed out
// from a counter that only rises, so a new file never has an earlier file's number. A fresh
// ext4 disk hands a freed number out again at once, so there the case always meets the earlier
// number; the test's own disk may not while other tests make files beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/save/safe_save.h"
#include "mounted_file_system.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using kalv::test::FileSystem;

namespace {

// How often the file is made again in search of the earlier file's inode number.
constexpr int kRemakes = 200;

// What is wrong in the folder; `sameNumber` tells whether the new file got the earlier number.
std::string remadeFileIsOfferedNoCopy(const std::string& folder, bool& sameNumber) {
    const std::string file = folder + "/remade.kvl";
    const std::string link = folder + "/second-name.kvl";
    kalv::test::writeFile(file, "old contents");
    // A second name makes the save write in place, keeping a copy beside the file.
    if (::link(file.c_str(), link.c_str()) != 0) return "no second name\n";
    struct stat earlier {};
    if (::stat(file.c_str(), &earlier) != 0) return "no file\n";
    if (kalv::test::saveKilledPartway(file, nullptr) != -1) return "the save was not killed\n";
    const QString copy = kalv::app::WholeCopyOfOldContents(kalv::test::q(file));
    if (copy.isEmpty()) return "the killed save's copy is not offered for its own file\n";

    ::unlink(link.c_str());
    sameNumber = false;
    for (int remake = 0; remake < kRemakes && !sameNumber; ++remake) {
        ::unlink(file.c_str());
        kalv::test::writeFile(file, "another file");
        struct stat later {};
        if (::stat(file.c_str(), &later) != 0) return "no new file\n";
        sameNumber = later.st_ino == earlier.st_ino;
    }
    const QString offered = kalv::app::WholeCopyOfOldContents(kalv::test::q(file));
    if (!offered.isEmpty())
        return "the new file is offered the earlier file's copy " + offered.toStdString() + "\n";
    return {};
}

class RemadeFile : public ::testing::TestWithParam<FileSystem> {};

TEST_P(RemadeFile, IsOfferedNoCopyOfTheEarlierFile) {
    const FileSystem kind = GetParam();
    const std::string numberNotReused = "the disk gave every new file another number";
    const auto run = kalv::test::onMounted(kind, 0, 0, [&](const std::string& at) {
        bool same = false;
        std::string wrong = remadeFileIsOfferedNoCopy(at, same);
        // The test's disk may hand a freed number out again, ext4 does; a counter never does.
        if (kind == FileSystem::TestDisk && !same && wrong.empty()) return numberNotReused;
        if (kind == FileSystem::Ext4 && !same)
            wrong += "the new file never had the earlier file's inode number\n";
        if ((kind == FileSystem::Tmpfs || kind == FileSystem::Ramfs) && same)
            wrong += "a new file had the earlier file's inode number\n";
        return wrong;
    });
    KALV_REQUIRE_MOUNTED(run);
    if (run.failures == numberNotReused) GTEST_SKIP() << numberNotReused;
    EXPECT_EQ(run.failures, "");
}

INSTANTIATE_TEST_SUITE_P(, RemadeFile,
                         ::testing::Values(FileSystem::TestDisk, FileSystem::Ext4,
                                           FileSystem::Tmpfs, FileSystem::Ramfs),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
