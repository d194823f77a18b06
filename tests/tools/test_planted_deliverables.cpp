// Every writer of the deliverables outside the program, run as built, against what another user
// (nobody, played by root's children) put where it writes, in a folder shared with nobody's
// group (2775) and in one open to all (1777): nothing is written into it, changed, read or
// waited on, and a writer that says why it did not write names the file. The user's own links
// are still followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../app/common/save/deliverable_writers.h"
#include "pipe_reading.h"
#include "planted_targets.h"

using kalv::test::DeliverableWriter;
using kalv::test::Planted;
using kalv::test::PlantingTree;
using kalv::test::readFile;
using kalv::test::TerminalPair;
using kalv::test::WriteOutcome;

namespace {

// One writer and one kind of folder a case, so that the cases, each running its writer as built
// some eight times, run side by side.
class PlantedDeliverables : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// As many writers as deliverable_writers.h lists where every one is built.
constexpr int kMostWriters = 7;

TEST_P(PlantedDeliverables, NoWriterWritesThroughWhatAnotherUserPutOnItsPath) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const auto [index, group] = GetParam();
    const std::vector<DeliverableWriter> writers = kalv::test::DeliverableWriters();
    if (index >= int(writers.size())) GTEST_SKIP() << "a writer that is not built here";
    {
        const DeliverableWriter& writer = writers[std::size_t(index)];
        {
            for (const kalv::test::PlantedCase& c : kalv::test::kPlantedCases) {
                if (c.planted == Planted::LinkAsFolderOnTheWay && !writer.throughFolders) continue;
                SCOPED_TRACE(std::string(writer.what) + ", " + c.what +
                             (group ? " in a group folder" : " in a folder open to all"));
                const PlantingTree tree;
                const TerminalPair terminal;
                ASSERT_TRUE(terminal.ready());
                const kalv::test::Planting planted = kalv::test::plant(
                    tree, group ? tree.shared : tree.open, writer.name, c.planted, terminal);
                ASSERT_TRUE(planted.ok);
                const auto secretNames = tree.secretNames();

                const WriteOutcome outcome = writer.write(planted.folder);

                EXPECT_EQ(outcome.said.find("stopped after"), std::string::npos) << outcome.said;
                EXPECT_EQ(kalv::test::readWaiting(planted.reader.get()), "");
                EXPECT_EQ(terminal.written(), "");
                EXPECT_EQ(readFile(tree.privateFile), "root's private file");
                EXPECT_EQ(tree.secretNames(), secretNames);
                // A file replaced whole under its name writes no other name of the file there.
                if (c.planted == Planted::SecondName && outcome.wrote) continue;
                EXPECT_FALSE(outcome.wrote);
                EXPECT_TRUE(kalv::test::stillThere(planted));
                if (writer.saysWhatItFound) {
                    EXPECT_NE(outcome.said.find(writer.name), std::string::npos) << outcome.said;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachWriter, PlantedDeliverables,
                         ::testing::Combine(::testing::Range(0, kMostWriters), ::testing::Bool()));

// The user's own links at the name, each leading to the other: every writer fails fast, writing
// nothing and leaving the links, rather than following them without end or trying again and
// again until its run is stopped 5 seconds after the time its plain write took (the slowest,
// kalv-modeltables, computes its tables before it writes: a second or two, many more under the
// sanitizers on a loaded machine); one that says why names the file and the system's error for
// a loop of links.
TEST(PlantedDeliverablesOwnLinks, EveryWriterFailsFastOnTheUsersOwnLinksInALoopAtTheName) {
    for (const DeliverableWriter& writer : kalv::test::DeliverableWriters()) {
        SCOPED_TRACE(writer.what);
        const kalv::test::TempDir plain;
        const auto start = std::chrono::steady_clock::now();
        const WriteOutcome written = writer.write(plain.path().string());
        ASSERT_TRUE(written.wrote) << written.said;
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::steady_clock::now() - start);
        const kalv::test::RunBound bound(unsigned(took.count()) + 5);
        const kalv::test::TempDir dir;
        const std::string folder = dir.path().string();
        ASSERT_NE(kalv::test::plantLinksInALoop(folder, writer.name), "");
        const WriteOutcome outcome = writer.write(folder);
        EXPECT_EQ(outcome.said.find("stopped after"), std::string::npos) << outcome.said;
        EXPECT_FALSE(outcome.wrote);
        EXPECT_TRUE(kalv::test::loopStillThere(folder, writer.name));
        if (writer.saysWhatItFound) {
            EXPECT_NE(outcome.said.find(writer.name + ": Too many levels of symbolic links"),
                      std::string::npos)
                << outcome.said;
        }
    }
}

// A store, a damaged store or a lock file of nobody's where the registry is to be, in a group
// folder and in one open to all: kalv-regsvr refuses, says which file, whose it is and what to
// do, and exits non-zero; nothing of nobody's is read, kept or loaded (the store names a library
// of nobody's that would leave a marker when loaded).
TEST(PlantedDeliverablesRegistry, AnotherUsersStoreOrLockIsRefusedWithTheReason) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    using kalv::test::deliverables::bin;
    using kalv::test::deliverables::shellQuoted;
    if (!std::filesystem::exists(bin("kalv-regsvr")) ||
        !std::filesystem::exists(bin("Kalvlib4.so")))
        GTEST_SKIP() << "kalv-regsvr or the library is not built here";
    const std::string marker = bin("libkalv_test_marker.so");
    ASSERT_TRUE(std::filesystem::exists(marker));
    const struct {
        const char* what;
        const char* name;
        bool namesTheLibrary;  // a store that names nobody's library as the library's server
        const char* bytes;
    } cases[] = {
        {"nobody's store", "registry", true, nullptr},
        {"nobody's damaged store", "registry", false, "damaged\n"},
        {"nobody's lock file", "registry.lock", false, ""},
    };
    for (const bool group : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (group ? " in a group folder" : " in a folder open to all"));
            const PlantingTree tree;
            const std::string folder = group ? tree.shared : tree.open;
            const std::string planted = folder + '/' + c.name;
            const std::string library = folder + "/nobodys-library.so";
            const std::string loaded = tree.secret + "/loaded";
            const std::string bytes =
                c.namesTheLibrary
                    ? "; KALVENO registry\n[HKEY_CLASSES_ROOT\\CLSID\\"
                      "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}\\InprocServer32]\n@=\"" +
                          library + "\"\n"
                    : c.bytes;
            std::filesystem::copy_file(marker, library);
            ASSERT_EQ(::chown(library.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
            ASSERT_EQ(kalv::test::writeAsNobody(planted, bytes, 0644), 0);
            struct stat before {};
            ASSERT_EQ(::lstat(planted.c_str(), &before), 0);

            const WriteOutcome outcome = kalv::test::deliverables::run(
                "env KALVENO_REGISTRY=" + shellQuoted(folder + "/registry") +
                " KALVENO_TEST_MARKER=" + shellQuoted(loaded) + ' ' + bin("kalv-regsvr") + ' ' +
                bin("Kalvlib4.so"));

            EXPECT_FALSE(outcome.wrote) << "kalv-regsvr exits non-zero";
            EXPECT_NE(outcome.said.find('"' + planted + "\" is a file that user \"nobody\" owns"),
                      std::string::npos)
                << outcome.said;
            EXPECT_NE(outcome.said.find("Remove the file"), std::string::npos) << outcome.said;
            EXPECT_NE(outcome.said.find("KALVENO_REGISTRY"), std::string::npos) << outcome.said;
            EXPECT_FALSE(std::filesystem::exists(loaded)) << "nobody's library was loaded";
            struct stat after {};
            ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, kalv::test::kNobody);
            EXPECT_EQ(readFile(planted), bytes) << "nothing of root's written into it";
            EXPECT_FALSE(std::filesystem::exists(folder + "/registry.damaged"))
                << "nobody's store kept under another name";
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"nobodys-library.so", c.name}))
                << "root's refused registration left a file of root's (a lock nobody may not "
                   "open)";

            // The store's owner registers and creates the object after, as before.
            if (!c.namesTheLibrary) continue;
            ASSERT_EQ(kalv::test::writeAsNobody(folder + "/mult.case",
                                                "MULT\nNR = 1\nNB = 1\nNC = 1\n", 0644),
                      0);
            const std::string asOwner = "cd " + shellQuoted(folder) +
                                        " && KALVENO_REGISTRY=" + shellQuoted(folder + "/registry");
            for (const std::string& command :
                 {asOwner + ' ' + bin("kalv-regsvr") + ' ' + bin("Kalvlib4.so"),
                  asOwner + ' ' + bin("kalvlib-call") + " mult.case"}) {
                SCOPED_TRACE(command);
                EXPECT_EQ(kalv::test::asNobody([&] {
                              return std::system((command + " >/dev/null 2>&1").c_str()) == 0 ? 0
                                                                                              : 1;
                          }),
                          0);
            }
        }
    }
}

// The user's own link (root's, the test's user) as a folder on the way, or as the current
// folder, is followed.
TEST(PlantedDeliverablesOwnLinks, TheUsersOwnLinksAreFollowed) {
    for (const DeliverableWriter& writer : kalv::test::DeliverableWriters()) {
        SCOPED_TRACE(writer.what);
        const kalv::test::TempDir dir;
        std::filesystem::create_directory(dir.file("real"));
        std::filesystem::create_directory_symlink("real", dir.file("link"));
        kalv::test::writeFile(dir.file("real/" + writer.name), "");  // a list to keep, too
        const WriteOutcome outcome = writer.write(dir.file("link"));
        EXPECT_TRUE(outcome.wrote) << outcome.said;
        EXPECT_TRUE(std::filesystem::exists(dir.file("real/" + writer.name)));
    }
}

// The library's report into a pipe of the user's own (root's, the test's user), PROJCT's report
// of some 700 KB, many times what a pipe holds unread: without a reader the caller waits for
// nothing and says why, naming the file, and exits non-zero; a reader that reads everything gets
// the whole report, as the same call writes it into a file; a reader that goes away mid-report
// makes a failed write, said in the same way.
TEST(PlantedDeliverablesOwnPipe, TheLibrarysReportGoesIntoAPipeOnlyWhileItIsRead) {
    namespace deliverables = kalv::test::deliverables;
    if (!std::filesystem::exists(deliverables::bin("kalvlib-call")) ||
        !deliverables::scratch().registered)
        GTEST_SKIP() << "the library's driver is not built here";
    const kalv::test::TempDir dir;
    for (const char* folder : {"file", "pipe"}) std::filesystem::create_directory(dir.file(folder));
    const WriteOutcome intoFile =
        deliverables::libraryCall(dir.file("file"), "PROJCT", "output.res");
    ASSERT_TRUE(intoFile.wrote) << intoFile.said;
    const std::string report = readFile(dir.file("file/output.res"));
    ASSERT_GT(report.size(), 300000u);
    const std::string pipe = dir.file("pipe/output.res");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    const WriteOutcome unread =
        deliverables::run(deliverables::libraryCallCommand(dir.file("pipe"), "PROJCT"));
    EXPECT_FALSE(unread.wrote);
    EXPECT_EQ(unread.said.find("stopped after"), std::string::npos) << unread.said;
    EXPECT_NE(unread.said.find("output.res"), std::string::npos) << unread.said;
    EXPECT_NE(unread.said.find("no reader"), std::string::npos) << unread.said;

    {
        const kalv::OwnedFd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(reader.get(), 0);
        std::string arrived;
        std::thread reading([&] { arrived = kalv::test::readWhileWritten(reader.get()); });
        const WriteOutcome read =
            deliverables::run(deliverables::libraryCallCommand(dir.file("pipe"), "PROJCT"));
        reading.join();
        EXPECT_TRUE(read.wrote) << read.said;
        EXPECT_TRUE(arrived == report) << arrived.size() << " bytes arrived of " << report.size();
    }

    // A reader that goes away after the report's first part: the caller is not ended by the
    // broken pipe, and says it.
    kalv::OwnedFd leaving(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_GE(leaving.get(), 0);
    std::thread goingAway([&] {
        pollfd ready{leaving.get(), POLLIN, 0};
        char chunk[4096];
        if (::poll(&ready, 1, 60000) == 1 && ::read(leaving.get(), chunk, sizeof chunk) > 0)
            leaving = kalv::OwnedFd();
    });
    const WriteOutcome cut =
        deliverables::run(deliverables::libraryCallCommand(dir.file("pipe"), "PROJCT"));
    goingAway.join();
    EXPECT_FALSE(cut.wrote);
    EXPECT_EQ(leaving.get(), -1) << "the reader read nothing";
    EXPECT_NE(cut.said.find("output.res: the pipe's reader went away"), std::string::npos)
        << cut.said;
}

}  // namespace
