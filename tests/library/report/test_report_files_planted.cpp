// The report and table files against what another user (nobody, played by root's children) put
// under their names in the caller's current folder, a folder shared with nobody's group (2775)
// or one open to all (1777): nothing is written into it, and the call tells the refusal as it
// tells a file that could not be opened. The user's own pipe, terminal and device, and the
// user's own links, are still written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kalv/platform/write_target.h"
#include "planted_targets.h"
#include "report.h"

using namespace kalv::report;
using kalv::test::Planted;
using kalv::test::PlantingTree;
using kalv::test::readFile;
using kalv::test::readWaiting;
using kalv::test::TerminalPair;

namespace {

const std::string kLine = "THE USER'S RESULTS";

// A call writing one line into the report and the table, in `folder`.
void callWritingIn(const std::string& folder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        ReportFiles files(1, Files::ReportAndTable);
        write("a", {kLine});
        writeTable("a", {kLine});
    }
    std::filesystem::current_path(previous);
}

struct HardLinksUnprotected {
    HardLinksUnprotected() { kalv::paths::AssumeHardLinksUnprotected(true); }
    ~HardLinksUnprotected() { kalv::paths::AssumeHardLinksUnprotected(false); }
};

TEST(ReportFilesPlanted, NothingAnotherUserPutUnderTheNameIsWrittenAndTheCallTellsIt) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const HardLinksUnprotected unprotected;
    const struct {
        const char* name;
        kalv::lib::ReportFileKind kind;
    } files[] = {{"output.res", kalv::lib::kReportFile}, {"output.csv", kalv::lib::kTableFile}};
    for (const auto& file : files) {
        for (const bool group : {true, false}) {
            for (const kalv::test::PlantedCase& c : kalv::test::kPlantedCases) {
                // The files are names in the current folder, reached through no folder.
                if (c.planted == Planted::LinkAsFolderOnTheWay) continue;
                SCOPED_TRACE(std::string(file.name) + ", " + c.what +
                             (group ? " in a group folder" : " in a folder open to all"));
                const PlantingTree tree;
                const TerminalPair terminal;
                ASSERT_TRUE(terminal.ready());
                const std::string folder = group ? tree.shared : tree.open;
                const kalv::test::Planting planted =
                    kalv::test::plant(tree, folder, file.name, c.planted, terminal);
                ASSERT_TRUE(planted.ok);
                takeReportFailure();

                callWritingIn(folder);

                const ReportFailure failure = takeReportFailure();
                EXPECT_EQ(failure.error, EACCES);
                EXPECT_EQ(failure.file, file.kind);
                EXPECT_EQ(readWaiting(planted.reader.get()), "");
                EXPECT_EQ(terminal.written(), "");
                EXPECT_EQ(readFile(tree.privateFile), "root's private file");
                EXPECT_TRUE(kalv::test::stillThere(planted));
            }
        }
    }
}

// A report kept open from one call to the next is not written again once nobody has put a link
// of theirs under its name in the group folder: the next call opens the name afresh, and is
// refused.
TEST(ReportFilesPlanted, AKeptReportReplacedByAnotherUsersLinkIsNotWrittenThrough) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const PlantingTree tree;
    callWritingIn(tree.shared);
    ASSERT_EQ(readFile(tree.shared + "/output.res"), kLine + "\n");
    takeReportFailure();
    const std::string name = tree.shared + "/output.res";
    ASSERT_EQ(kalv::test::asNobody([&] {
                  return ::unlink(name.c_str()) | ::symlink(tree.privateFile.c_str(), name.c_str());
              }),
              0);
    callWritingIn(tree.shared);
    EXPECT_EQ(takeReportFailure().error, EACCES);
    EXPECT_EQ(readFile(tree.privateFile), "root's private file");
}

// A kept report whose name nobody made a link of theirs between two calls, to the report's own
// file (renamed by nobody in the group folder) or to another file of the user's: the kept
// descriptor is not written, the name is opened afresh and refused, and neither file changes.
TEST(ReportFilesPlanted, AKeptReportWhoseNameBecameAnotherUsersLinkIsNotWritten) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    for (const bool toTheSameFile : {true, false}) {
        SCOPED_TRACE(toTheSameFile ? "a link to the report's own file" : "a link to another file");
        const PlantingTree tree;
        const std::string name = tree.shared + "/output.res";
        const std::string earlier = tree.shared + "/earlier.res";
        const std::string other = tree.shared + "/other.res";
        kalv::test::writeFile(other, "THE USER'S OTHER FILE");
        const auto reportIn = [&](const std::string& line) {
            const std::filesystem::path previous = std::filesystem::current_path();
            std::filesystem::current_path(tree.shared);
            {
                ReportFiles files(1, Files::Report);
                write("a", {line});
            }
            std::filesystem::current_path(previous);
        };
        reportIn("FIRST");
        ASSERT_EQ(readFile(name), "FIRST\n");
        takeReportFailure();
        const std::string target = toTheSameFile ? "earlier.res" : "other.res";
        ASSERT_EQ(kalv::test::asNobody([&] {
                      return ::rename(name.c_str(), earlier.c_str()) |
                             ::symlink(target.c_str(), name.c_str());
                  }),
                  0);

        reportIn("SECOND");

        const ReportFailure failure = takeReportFailure();
        EXPECT_EQ(failure.error, EACCES);
        EXPECT_EQ(failure.file, kalv::lib::kReportFile);
        EXPECT_EQ(readFile(earlier), "FIRST\n");
        EXPECT_EQ(readFile(other), "THE USER'S OTHER FILE");
    }
}

// The user's own pipe, terminal and device (here root's, the test's user), and the user's own
// links to them and to a file, are written where they lead.
TEST(ReportFilesPlanted, TheUsersOwnPipeTerminalAndLinksAreWritten) {
    const PlantingTree tree;
    const TerminalPair terminal;
    ASSERT_TRUE(terminal.ready());
    const std::string folder = tree.base;
    const std::string report = folder + "/output.res";

    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    const kalv::OwnedFd reader(::open(report.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    takeReportFailure();
    callWritingIn(folder);
    EXPECT_EQ(readWaiting(reader.get()), kLine + "\n");
    ::unlink(report.c_str());

    ASSERT_EQ(::symlink(terminal.device.c_str(), report.c_str()), 0);
    callWritingIn(folder);
    EXPECT_EQ(terminal.written(), kLine + "\n");
    ::unlink(report.c_str());

    const std::string own = folder + "/kept/report.txt";
    std::filesystem::create_directory(folder + "/kept");
    ASSERT_EQ(::symlink("kept/report.txt", report.c_str()), 0);
    callWritingIn(folder);
    callWritingIn(folder);  // the second through the walk again: the name is a link
    EXPECT_EQ(readFile(own), kLine + "\n");
    EXPECT_EQ(takeReportFailure().error, 0);
}

}  // namespace
