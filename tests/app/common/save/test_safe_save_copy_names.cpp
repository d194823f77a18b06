// Files whose long names share a long start, saved side by side and each killed before its save
// ended, keep each its own copy of their old contents: the copy is named for its file alone, and
// a later save of one file takes no copy of another's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <array>
#include <filesystem>
#include <string>

#include "../child_process.h"
#include "common/save/safe_save.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::Identity;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::saveKilledPartway;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

// Three files whose names share their first 40 bytes or more (the names are longer than 64
// bytes): the first two are saved, the third never is. Each lies in a subfolder of the test's
// folder, the same one or not.
struct NamesCase {
    const char* what;
    std::array<std::string, 3> folders;
    std::array<std::string, 3> names;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.what; }

// A name of `bytes` bytes whose byte at `at` is `mark`.
std::string nameMarkedAt(std::size_t bytes, std::size_t at, char mark) {
    std::string name = "life-table-of-the-northern-districts-by-sex-and-age-";
    while (name.size() < bytes) name += char('a' + name.size() % 26);
    name.resize(bytes);
    name[at] = mark;
    return name;
}

NamesCase differingAt(const char* what, std::size_t bytes, std::size_t at) {
    return {
        what,
        {"shared", "shared", "shared"},
        {nameMarkedAt(bytes, at, '1'), nameMarkedAt(bytes, at, '2'), nameMarkedAt(bytes, at, '3')}};
}

// Names of 80 bytes whose 40th to 42nd bytes are one character, which differs from name to
// name in its last byte only: the start kept stops before that character.
NamesCase differingInsideTheCharacterCut() {
    NamesCase c = differingAt("InsideTheCharacterAtTheCut", 80, 41);
    const char* characters[] = {"日", "旦", "旧"};
    for (std::size_t i = 0; i < c.names.size(); ++i) c.names[i].replace(39, 3, characters[i]);
    return c;
}

const NamesCase kCases[] = {
    differingAt("ByteAfterTheStartKept", 80, 40),
    differingAt("LastByteOfTheShortestLongName", 65, 64),
    differingAt("LastByteOfTheLongestName", 255, 254),
    differingInsideTheCharacterCut(),
    {"SameNameInThreeFolders",
     {"one", "two", "three"},
     {nameMarkedAt(80, 79, '1'), nameMarkedAt(80, 79, '1'), nameMarkedAt(80, 79, '1')}},
};

// Where the killed saves keep their copies: beside the file (it is written in place for it has
// a second hard link), or in the user's folder of copies (the file's folder takes no new file).
enum class Place { Beside, FolderOfCopies };

const char* nameOf(Place place) { return place == Place::Beside ? "Beside" : "InFolderOfCopies"; }
void PrintTo(Place place, std::ostream* out) { *out << nameOf(place); }

class SafeSaveCopyNames : public ::testing::TestWithParam<std::tuple<NamesCase, Place>> {};

// The saves run as an ordinary user where the test runs as root, who could write any folder.
const Identity* saver() {
    static const Identity nobody{kalv::test::kNobody, kalv::test::kNobody, {}};
    return kalv::test::runningAsRoot() ? &nobody : nullptr;
}

// A whole save of the file by the saver: 0, or the error it raised.
int saveWhole(const std::string& file, const std::string& contents) {
    return kalv::test::runInChild([&] {
        if (saver() && !kalv::test::become(*saver())) return 250;
        writeWholeFile(q(file), QByteArray::fromStdString(contents));
        return 0;
    });
}

// The copy File Open names for the file to the saver, whose folder of copies is looked in.
std::string offered(const std::string& file) {
    return kalv::test::answerInChild([&] {
        if (saver() && !kalv::test::become(*saver())) return std::string("(not the saver)");
        return WholeCopyOfOldContents(q(file)).toStdString();
    });
}

// Gives the saver the folder or file, with the mode.
void handOver(const std::filesystem::path& path, mode_t mode) {
    if (saver()) {
        ASSERT_EQ(::chown(path.c_str(), saver()->user, saver()->group), 0) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

}  // namespace

TEST_P(SafeSaveCopyNames, EachFileKeepsItsOwnCopy) {
    const auto& [c, place] = GetParam();
    TempDir dir;
    TempDir state;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    handOver(state.path(), 0700);
    const kalv::test::ScopedVariable stateHome("XDG_STATE_HOME", state.path().string());
    std::array<std::string, 3> files;
    std::array<std::string, 3> old;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::filesystem::create_directories(dir.path() / c.folders[i]);
        files[i] = (dir.path() / c.folders[i] / c.names[i]).string();
        old[i] = "old contents of file " + std::to_string(i + 1);
        writeFile(files[i], old[i]);
        if (place == Place::Beside) {
            const std::string link = dir.file("link" + std::to_string(i));
            ASSERT_EQ(::link(files[i].c_str(), link.c_str()), 0);
        }
        handOver(files[i], 0644);
    }
    for (const std::string& folder : c.folders) {
        handOver(dir.path() / folder, place == Place::Beside ? 0755 : 0555);
    }

    for (const std::size_t i : {0, 1}) {
        ASSERT_EQ(saveKilledPartway(files[i], saver()), -1) << files[i];
        ASSERT_NE(readFile(files[i]), old[i]) << "the save was killed before it wrote";
    }
    // Each saved file's copy holds its own old contents and lies where its save kept it; the
    // third file, which no save touched, has none.
    std::array<std::string, 2> copies;
    for (const std::size_t i : {0, 1}) {
        SCOPED_TRACE(files[i]);
        copies[i] = offered(files[i]);
        ASSERT_FALSE(copies[i].empty()) << "no copy is named for the file";
        EXPECT_EQ(readFile(copies[i]), old[i]);
        const std::filesystem::path folder = std::filesystem::path(copies[i]).parent_path();
        if (place == Place::Beside) {
            EXPECT_EQ(folder, dir.path() / c.folders[i]);
        } else {
            EXPECT_TRUE(copies[i].starts_with(state.path().string() + '/')) << copies[i];
        }
    }
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_EQ(offered(files[2]), "") << "a copy named for a file no save touched";

    // A save of the second file that ends takes its own copy and leaves the first file's.
    EXPECT_EQ(saveWhole(files[1], "second saved"), 0);
    EXPECT_EQ(readFile(files[1]), "second saved");
    EXPECT_EQ(offered(files[1]), "");
    EXPECT_EQ(offered(files[0]), copies[0]);
    EXPECT_EQ(readFile(copies[0]), old[0]);
    EXPECT_EQ(saveWhole(files[0], "first saved"), 0);
    EXPECT_EQ(offered(files[0]), "");

    for (const std::string& folder : c.folders) ::chmod((dir.path() / folder).c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(LongNamesSharingTheirStart, SafeSaveCopyNames,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Place::Beside,
                                                              Place::FolderOfCopies)),
                         [](const auto& info) {
                             return std::string(std::get<NamesCase>(info.param).what) + '_' +
                                    nameOf(std::get<Place>(info.param));
                         });
