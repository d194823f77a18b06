// A disk without hard links refuses a link with an answer of its own: the kernel's FAT and exFAT
// drivers with EPERM, FUSE drivers with ENOSYS or EOPNOTSUPP, and a file at its most links with
// EMLINK. With each (the links refused on the test's own disk, and every helper named from the
// start, as such disks make no unnamed files) the whole copy a save keeps of a file written in
// place is renamed to its lasting name instead: the save ends whole, one killed once the file is
// cut leaves that copy beside the file, and a file that already has the copy's name stays as it
// was. Where even an unnamed helper cannot be named, the save is refused with the system's
// reason and leaves the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "../child_process.h"
#include "common/run_error.h"
#include "common/save/helper_files.h"
#include "common/save/safe_save.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

struct Refusal {
    const char* what;
    int answer;
};
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.what; }

const Refusal kRefusals[] = {
    {"EPERM", EPERM}, {"EMLINK", EMLINK}, {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}};

void killWhenCut(DurableStep step) {
    if (step == DurableStep::FileCut) ::raise(SIGKILL);
}

// The first lasting name a helper was to take, where the test put a file of its own first.
std::string plantedAt;
void plantUnderTheFirstName(const std::string& path) {
    if (!plantedAt.empty()) return;
    plantedAt = path;
    writeFile(path, "planted");
}

// A save of the file in a child whose links are refused with the answer, the folder of copies
// in `state`: what the save ended with (-1 killed), then a line with the name planted, if any.
std::string saveRefusingLinks(int answer, const std::string& file, const std::string& state,
                              void (*seams)()) {
    return kalv::test::answerInChild([&] {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        refuseLinks(answer);
        makeOnlyNamedHelpers(true);
        seams();
        const int saved = kalv::test::childResult([&] {
            writeWholeFile(q(file), "new contents");
            return 0;
        });
        return std::to_string(saved) + '\n' + plantedAt;
    });
}

std::size_t entriesIn(const std::filesystem::path& folder) {
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder),
                                     std::filesystem::directory_iterator()));
}

class SaveLinkRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SaveLinkRefusals, TheCopyIsRenamedToANameNothingHas) {
    const int answer = GetParam().answer;
    const TempDir dir;
    const TempDir state;
    const std::string file = dir.file("data.kvl");
    writeFile(file, "old contents");
    // A second hard link (made before links are refused) has the file written in place.
    ASSERT_EQ(::link(file.c_str(), dir.file("other.kvl").c_str()), 0);

    // Killed once the file is cut: the whole copy lies beside the file, under its lasting name.
    EXPECT_EQ(saveRefusingLinks(answer, file, state.path().string(),
                                [] { watchDurableSteps(killWhenCut); }),
              "(the child ended with -1)");
    EXPECT_EQ(readFile(file), "");
    const std::string copy = WholeCopyOfOldContents(q(file)).toStdString();
    EXPECT_EQ(std::filesystem::path(copy).parent_path(), dir.path()) << copy;
    EXPECT_EQ(readFile(copy), "old contents");

    // The next save ends whole, and takes the copy away.
    EXPECT_EQ(saveRefusingLinks(answer, file, state.path().string(), [] {}), "0\n");
    EXPECT_EQ(readFile(file), "new contents");
    EXPECT_EQ(readFile(dir.file("other.kvl")), "new contents");
    EXPECT_EQ(entriesIn(dir.path()), 2u);

    // A file under the name the copy is to take stays; the save keeps its copy elsewhere.
    writeFile(file, "old contents");
    const std::string answered = saveRefusingLinks(
        answer, file, state.path().string(), [] { watchLastingNames(plantUnderTheFirstName); });
    const std::string planted = answered.substr(answered.find('\n') + 1);
    EXPECT_EQ(answered.substr(0, answered.find('\n')), "0");
    ASSERT_FALSE(planted.empty()) << "no copy was to be named";
    EXPECT_EQ(readFile(planted), "planted");
    EXPECT_EQ(readFile(file), "new contents");
}

// Where even the helper made unnamed cannot be named (links refused, unnamed files made), the
// disk refuses both ways: the save is refused with the system's reason, as the device's error
// and not as a read-only file, and the file keeps its old contents. EPERM is left out: it is
// also a read-only file's answer.
TEST(SaveRefusedByTheDisk, SaysTheSystemsReasonAndLeavesTheFile) {
    for (const bool inPlace : {false, true}) {
        for (const Refusal& r : {kRefusals[1], kRefusals[2], kRefusals[3]}) {
            SCOPED_TRACE(std::string(r.what) + (inPlace ? ", in place" : ", replaced"));
            const TempDir dir;
            const TempDir state;
            const std::string file = dir.file("data.kvl");
            writeFile(file, "old contents");
            if (inPlace) {
                ASSERT_EQ(::link(file.c_str(), dir.file("other.kvl").c_str()), 0);
            }
            const std::string said = kalv::test::answerInChild([&] {
                ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
                refuseLinks(r.answer);
                try {
                    writeWholeFile(q(file), "new contents");
                } catch (const RunError& e) {
                    return std::to_string(e.number()) + ": " + e.description().toStdString();
                }
                return std::string("saved");
            });
            EXPECT_TRUE(said.starts_with("57: ") &&
                        said.find(std::strerror(r.answer)) != std::string::npos)
                << said;
            EXPECT_EQ(readFile(file), "old contents");
            EXPECT_EQ(entriesIn(dir.path()), inPlace ? 2u : 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SaveLinkRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
