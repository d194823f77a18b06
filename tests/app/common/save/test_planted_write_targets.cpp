// Every writer of the program against what another user (nobody, in a child of root's) put on
// the way before the user chose the name, in
// a group folder (2775 root:nogroup, where nobody may add names and the kernel's sticky-folder
// protections do not apply) and in a folder open to all (1777): a link as a folder on the way,
// a link as the last name to a device node of the test's own, to a pipe or to a private file of
// the user's, a pipe or device of nobody's own, and, as a system that does not protect hard
// links lets anyone make, a second name of a private file of the user's, or of a file of the
// user's that its group may write in a group folder of another group. Nothing is written,
// changed or read through, and each refusal names what it found, never where a link points.
// The user's own links still lead the writes, and the batch still writes into the user's own
// pipe, terminal and device. The other deliverables' writers, run as built, meet the same plants
// in tests/tools/test_planted_deliverables.cpp, each judged by what it writes (a lock holds
// nothing; a tool replaces a name whole rather than writing through it).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QString>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../child_process.h"
#include "app_writers.h"
#include "common/owned_fd.h"
#include "kalv/platform/write_target.h"
#include "planted_targets.h"
#include "save_fixtures.h"
#include "settings_files.h"
#include "temp_dir.h"

using kalv::OwnedFd;
using kalv::test::asNobody;
using kalv::test::kNobody;
using kalv::test::readFile;
using kalv::test::readWaiting;
using kalv::test::ScopedVariable;
using kalv::test::SettingsFile;
using kalv::test::settingsFiles;
using kalv::test::TempDir;
using kalv::test::TerminalPair;
using kalv::test::writeFile;
using kalv::test::Writer;

namespace {

// The names in a folder; none when it is not there.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// Root's tree: the folder the user chooses a name in (shared with nobody's group, or open to
// all), a private folder of root's holding another file of the writer's name, and a folder of
// the user's own with a private file and a file its group may write.
struct Tree {
    TempDir dir;
    std::string base = dir.path().string();
    std::string shared;
    std::string secretFolder = base + "/private";
    std::string own = base + "/own";
    std::string secret = own + "/secret";
    std::string grouped = own + "/grouped";
    std::string copies = base + "/state";
    Tree(bool groupFolder, const std::string& name) {
        ::chmod(base.c_str(), 0755);
        shared = base + (groupFolder ? "/group" : "/open");
        ::mkdir(shared.c_str(), 0755);
        if (groupFolder) {
            ::chown(shared.c_str(), 0, kNobody);  // nobody's group: nogroup
            ::chmod(shared.c_str(), 02775);
        } else {
            ::chmod(shared.c_str(), 01777);
        }
        ::mkdir(secretFolder.c_str(), 0700);
        writeFile(secretFolder + '/' + name, "root's own");
        ::mkdir(own.c_str(), 0755);
        writeFile(secret, "private");
        ::chmod(secret.c_str(), 0600);
        writeFile(grouped, "grouped");
        ::chown(grouped.c_str(), 0, 0);
        ::chmod(grouped.c_str(), 0660);
        ::mkdir(copies.c_str(), 0700);
    }
};

enum class Planted {
    LinkOnTheWay,
    LinkToDevice,
    LinkToPipe,
    LinkToPrivateFile,
    NobodysPipe,
    NobodysDevice,
    SecondName,
    SecondNameOfGroupWritableFile,
};

TEST(PlantedWriteTargets, NoWriterWritesReadsOrWaitsOnWhatAnotherUserPutOnTheWay) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct {
        const char* what;
        Planted planted;
        const char* says;  // what every refusal says after the quoted path it names
    } cases[] = {
        {"nobody's link in place of root's subfolder", Planted::LinkOnTheWay,
         " is a symbolic link that user \"nobody\" made, a folder on the way"},
        {"nobody's link to a device node of the test's", Planted::LinkToDevice,
         " is a symbolic link that user \"nobody\" made"},
        {"nobody's link to a pipe", Planted::LinkToPipe,
         " is a symbolic link that user \"nobody\" made"},
        {"nobody's link to a private file of the user's", Planted::LinkToPrivateFile,
         " is a symbolic link that user \"nobody\" made"},
        {"nobody's pipe", Planted::NobodysPipe, " is a pipe that user \"nobody\" owns"},
        {"nobody's device node, the test's terminal's", Planted::NobodysDevice,
         " is a device that user \"nobody\" owns"},
        {"a second name of a private file of the user's", Planted::SecondName,
         " is one of 2 names of a file"},
        {"a second name of a file of the user's that its group may write",
         Planted::SecondNameOfGroupWritableFile, " is one of 2 names of a file"},
    };
    // This system lets nobody name only files nobody may write; one that does not lets anyone
    // name any file, which root plays here.
    const struct HardLinksUnprotected {
        HardLinksUnprotected() { kalv::paths::AssumeHardLinksUnprotected(true); }
        ~HardLinksUnprotected() { kalv::paths::AssumeHardLinksUnprotected(false); }
    } unprotected;
    for (const Writer& writer : kalv::test::AppWriters()) {
        for (const bool groupFolder : {true, false}) {
            for (const auto& c : cases) {
                if (c.planted == Planted::LinkOnTheWay && !writer.throughFolders) continue;
                SCOPED_TRACE(std::string(writer.what) + ", " + c.what + " in a " +
                             (groupFolder ? "group folder" : "folder open to all"));
                const Tree tree(groupFolder, writer.name);
                const ScopedVariable copies("XDG_STATE_HOME", tree.copies);
                const TerminalPair terminal;
                ASSERT_TRUE(terminal.ready());
                const std::string sub = tree.shared + "/results";
                const std::string pipe = tree.shared + "/nobody.fifo";
                const bool onTheWay = c.planted == Planted::LinkOnTheWay;
                const std::string folder = onTheWay ? sub : tree.shared;
                const std::string name = folder + '/' + writer.name;
                // Root's subfolder, which nobody may replace in a group folder; in a sticky
                // folder nobody puts the link where root has none.
                if (onTheWay && groupFolder) {
                    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
                }
                ASSERT_EQ(asNobody([&] {
                              if (::mkfifo(pipe.c_str(), 0644) != 0) return 1;
                              switch (c.planted) {
                                  case Planted::LinkOnTheWay:
                                      if (groupFolder && ::rmdir(sub.c_str()) != 0) return 3;
                                      return ::symlink(tree.secretFolder.c_str(), sub.c_str());
                                  case Planted::LinkToDevice:
                                      return ::symlink(terminal.device.c_str(), name.c_str());
                                  case Planted::LinkToPipe:
                                      return ::symlink(pipe.c_str(), name.c_str());
                                  case Planted::LinkToPrivateFile:
                                      return ::symlink(tree.secret.c_str(), name.c_str());
                                  case Planted::NobodysPipe:
                                      return ::rename(pipe.c_str(), name.c_str());
                                  default:
                                      return 0;
                              }
                          }),
                          0);
                if (c.planted == Planted::NobodysDevice) {
                    ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0620, terminal.number), 0);
                    ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0);
                }
                if (c.planted == Planted::SecondName) {
                    ASSERT_EQ(::link(tree.secret.c_str(), name.c_str()), 0);
                }
                if (c.planted == Planted::SecondNameOfGroupWritableFile) {
                    ASSERT_EQ(::link(tree.grouped.c_str(), name.c_str()), 0);
                }
                const std::string planted = onTheWay ? sub : name;
                struct stat before {};
                ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
                const std::set<std::string> namesBefore = namesIn(tree.shared);
                // nobody waits at the pipe for what comes (the test reads in nobody's place).
                const std::string readAt = c.planted == Planted::NobodysPipe ? name : pipe;
                const OwnedFd reader(::open(readAt.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                ASSERT_GE(reader.get(), 0);

                const kalv::test::WriteOutcome outcome = writer.write(folder);

                EXPECT_FALSE(outcome.wrote);
                const bool kept = writer.keepsWhatIsThere && !onTheWay;
                if (kept) {
                    EXPECT_NE(outcome.said.find(name), std::string::npos) << outcome.said;
                } else if (writer.saysWhatItFound) {
                    EXPECT_NE(outcome.said.find('"' + planted + '"' + c.says), std::string::npos)
                        << outcome.said;
                }
                // Never the place nobody's link points to.
                for (const std::string& target :
                     {tree.secretFolder, terminal.device, pipe, tree.secret})
                    EXPECT_EQ(outcome.said.find(target), std::string::npos) << outcome.said;
                EXPECT_EQ(readWaiting(reader.get()), "");
                EXPECT_EQ(terminal.written(), "");
                EXPECT_EQ(readFile(tree.secret), "private");
                EXPECT_EQ(readFile(tree.grouped), "grouped");
                EXPECT_EQ(readFile(tree.secretFolder + '/' + writer.name), "root's own");
                EXPECT_EQ(namesIn(tree.secretFolder), std::set<std::string>{writer.name});
                EXPECT_EQ(namesIn(tree.shared), namesBefore) << "nothing made or removed";
                EXPECT_EQ(namesIn(tree.copies + "/kalveno/old-contents"), std::set<std::string>{})
                    << "no copy of what nobody's name leads to";
                struct stat after {};
                ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino) << "what nobody put there stays";
                EXPECT_EQ(after.st_mode, before.st_mode);
                struct stat secret {};
                ASSERT_EQ(::stat(tree.secret.c_str(), &secret), 0);
                EXPECT_EQ(secret.st_mode & 07777, 0600u);
            }
        }
    }
}

// The user's own links at the name, each leading to the other: every writer fails at once with
// the system's error for a loop of links, writing nothing and leaving the links as they were.
// Each runs in a child stopped after 5 seconds, far more than a refusal takes, so that a writer
// that follows the links without end, or tries again and again, fails here within seconds.
TEST(PlantedWriteTargets, EveryWriterFailsFastOnTheUsersOwnLinksInALoopAtTheName) {
    for (const Writer& writer : kalv::test::AppWriters()) {
        for (const bool groupFolder : {true, false}) {
            SCOPED_TRACE(std::string(writer.what) + " in a " +
                         (groupFolder ? "group folder" : "folder open to all"));
            const Tree tree(groupFolder, writer.name);
            const ScopedVariable copies("XDG_STATE_HOME", tree.copies);
            ASSERT_NE(kalv::test::plantLinksInALoop(tree.shared, writer.name), "");
            const std::set<std::string> namesBefore = namesIn(tree.shared);

            const std::string said = kalv::test::answerInChild(
                [&] {
                    const kalv::test::WriteOutcome outcome = writer.write(tree.shared);
                    return outcome.wrote ? std::string("(written)") : "said: " + outcome.said;
                },
                {.seconds = 5});

            EXPECT_TRUE(said.starts_with("said: ")) << said;
            EXPECT_EQ(namesIn(tree.shared), namesBefore) << "nothing made or removed";
            EXPECT_TRUE(kalv::test::loopStillThere(tree.shared, writer.name));
        }
    }
}

// A folder of another user's own (nobody's, 0755: none but nobody may add names), where the user
// writes as root may anywhere: on a system that does not protect hard links, nobody may have
// named a private file of the user's there under the writer's name. Nothing is written through
// that name, and the refusal says what it is.
TEST(PlantedWriteTargets, NoWriterWritesThroughASecondNameInAFolderAnotherUserOwns) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct HardLinksUnprotected {
        HardLinksUnprotected() { kalv::paths::AssumeHardLinksUnprotected(true); }
        ~HardLinksUnprotected() { kalv::paths::AssumeHardLinksUnprotected(false); }
    } unprotected;
    for (const Writer& writer : kalv::test::AppWriters()) {
        SCOPED_TRACE(writer.what);
        const Tree tree(true, writer.name);
        const ScopedVariable copies("XDG_STATE_HOME", tree.copies);
        const std::string folder = tree.base + "/nobodys";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        const std::string name = folder + '/' + writer.name;
        ASSERT_EQ(::link(tree.secret.c_str(), name.c_str()), 0);
        const std::set<std::string> namesBefore = namesIn(folder);

        const kalv::test::WriteOutcome outcome = writer.write(folder);

        EXPECT_FALSE(outcome.wrote);
        if (writer.keepsWhatIsThere) {
            EXPECT_NE(outcome.said.find(name), std::string::npos) << outcome.said;
        } else {
            EXPECT_NE(outcome.said.find('"' + name + "\" is one of 2 names of a file"),
                      std::string::npos)
                << outcome.said;
        }
        EXPECT_EQ(readFile(tree.secret), "private");
        EXPECT_EQ(namesIn(folder), namesBefore) << "nothing made or removed";
        EXPECT_EQ(namesIn(tree.copies + "/kalveno/old-contents"), std::set<std::string>{})
            << "no copy of what nobody's name leads to";
    }
}

// Runs `body` for every writer of the program, in a group folder and in a folder open to all,
// each in a tree of its own where the program keeps its copies.
void forEveryWriterAndFolder(const std::function<void(const Writer&, const Tree&)>& body) {
    for (const Writer& writer : kalv::test::AppWriters()) {
        for (const bool groupFolder : {true, false}) {
            SCOPED_TRACE(std::string(writer.what) + " in a " +
                         (groupFolder ? "group folder" : "folder open to all"));
            const Tree tree(groupFolder, writer.name);
            const ScopedVariable copies("XDG_STATE_HOME", tree.copies);
            body(writer, tree);
        }
    }
}

// The user's own links, as a folder on the way and as the last name, still lead every writer's
// write; the user's own pipe and terminal are written where they are by the writers that take
// them, and left alone, unread and not waited on, by the others.
TEST(PlantedWriteTargets, TheUsersOwnLinksAndPipesStillServe) {
    forEveryWriterAndFolder([](const Writer& writer, const Tree& tree) {
        const std::string out = tree.base + "/out";
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        const std::string name = tree.shared + '/' + writer.name;
        if (writer.throughFolders) {
            SCOPED_TRACE("the user's link as a folder on the way");
            const std::string sub = tree.shared + "/results";
            ASSERT_EQ(::symlink(out.c_str(), sub.c_str()), 0);
            const kalv::test::WriteOutcome outcome = writer.write(sub);
            EXPECT_TRUE(outcome.wrote) << outcome.said;
            EXPECT_FALSE(readFile(out + '/' + writer.name).empty());
            ASSERT_EQ(::unlink(sub.c_str()), 0);
        }
        if (!writer.keepsWhatIsThere) {
            SCOPED_TRACE("the user's link as the last name");
            const std::string target = out + "/target";
            ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
            const kalv::test::WriteOutcome outcome = writer.write(tree.shared);
            EXPECT_TRUE(outcome.wrote) << outcome.said;
            EXPECT_FALSE(readFile(target).empty());
            struct stat link {};
            EXPECT_TRUE(::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
            ASSERT_EQ(::unlink(name.c_str()), 0);
        }
        {
            SCOPED_TRACE("the user's pipe");
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            const OwnedFd reader(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            ASSERT_GE(reader.get(), 0);
            const kalv::test::WriteOutcome outcome = writer.write(tree.shared);
            EXPECT_EQ(outcome.wrote, writer.takesOwnPipes) << outcome.said;
            EXPECT_EQ(readWaiting(reader.get()).empty(), !writer.takesOwnPipes);
            struct stat st {};
            EXPECT_TRUE(::lstat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
            ASSERT_EQ(::unlink(name.c_str()), 0);
        }
        const TerminalPair terminal;
        ASSERT_TRUE(terminal.ready());
        {
            SCOPED_TRACE("the user's link to the user's terminal");
            ASSERT_EQ(::symlink(terminal.device.c_str(), name.c_str()), 0);
            const kalv::test::WriteOutcome outcome = writer.write(tree.shared);
            EXPECT_EQ(outcome.wrote, writer.takesOwnPipes) << outcome.said;
            EXPECT_EQ(terminal.written().empty(), !writer.takesOwnPipes);
            ASSERT_EQ(::unlink(name.c_str()), 0);
        }
    });
}

// The user's own device node is written where it is by the writers that take pipes and
// devices, and left alone by the others.
TEST(PlantedWriteTargets, TheUsersOwnDeviceNodeStillServes) {
    KALV_REQUIRE_ROOT("only root can make a device node");
    forEveryWriterAndFolder([](const Writer& writer, const Tree& tree) {
        const std::string name = tree.shared + '/' + writer.name;
        ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // null
        const kalv::test::WriteOutcome outcome = writer.write(tree.shared);
        EXPECT_EQ(outcome.wrote, writer.takesOwnPipes) << outcome.said;
        struct stat st {};
        EXPECT_TRUE(::lstat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode));
    });
}

// Makes the program keep its settings in the tree's shared folder.
void keepSettingsIn(const Tree& tree) { kalv::test::keepSettingsIn(tree.shared, tree.own); }

// A settings file or the recent-file list that nobody put in the folder the program keeps it in
// (a group folder, a folder open to all) before the user first saved one there: the program
// never reads it (nothing of it applies), never writes into it, and says which file it is,
// whose, and what to do.
TEST(PlantedWriteTargets, AnotherUsersSettingsFileOrRecentListIsNeitherReadNorWritten) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    using kalv::app::globals;
    using kalv::app::Globals;
    const std::vector<SettingsFile> cases = settingsFiles();
    for (const bool groupFolder : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in a " +
                         (groupFolder ? "group folder" : "folder open to all"));
            const Tree tree(groupFolder, "unused");
            const std::string name = tree.shared + '/' + c.name.toStdString();
            ASSERT_EQ(kalv::test::writeAsNobody(name, c.bytes, 0644), 0);
            struct stat before {};
            ASSERT_EQ(::lstat(name.c_str(), &before), 0);
            const std::string refused = '"' + name + "\" is a file that user \"nobody\" owns";
            keepSettingsIn(tree);

            {
                kalv::app::RecordedMessageBoxes boxes;
                c.load();
                EXPECT_FALSE(c.applied()) << "nobody's file was read";
                ASSERT_EQ(boxes.shown.size(), 1u);
                const std::string said = boxes.shown.front().prompt.toStdString();
                EXPECT_NE(said.find(refused), std::string::npos) << said;
                EXPECT_NE(said.find("Remove the file"), std::string::npos) << said;
            }
            {
                kalv::app::RecordedMessageBoxes boxes;
                const kalv::test::WriteOutcome outcome = kalv::test::outcomeOf(c.write);
                const std::string said = outcome.wrote && !boxes.shown.empty()
                                             ? boxes.shown.front().prompt.toStdString()
                                             : outcome.said;
                EXPECT_NE(said.find(refused), std::string::npos) << said;
            }
            EXPECT_EQ(readFile(name), c.bytes) << "nothing of root's written into nobody's file";
            struct stat after {};
            ASSERT_EQ(::lstat(name.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, kNobody);
        }
    }
    globals() = Globals{};
}

// Nobody's file put at the name of the user's own settings file or recent-file list, in a group
// folder whose entries nobody may rename, between the save's look at the name and its writing:
// nothing of the user's settings goes into nobody's file, and the save says whose file it met.
std::string nobodysFileToPut;
void putNobodysFileInItsPlace(const std::string& target) {
    const std::string made = target + ".nobodys";
    kalv::test::writeAsNobody(made, nobodysFileToPut, 0666);
    asNobody([&] { return ::rename(made.c_str(), target.c_str()); });
}

TEST(PlantedWriteTargets, NoSettingsGoIntoAFileAnotherUserPutInPlaceOfTheUsersOwn) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    for (const SettingsFile& c : settingsFiles()) {
        SCOPED_TRACE(c.what);
        const Tree tree(true, "unused");
        const std::string name = tree.shared + '/' + c.name.toStdString();
        writeFile(name, "root's own\r\n");
        keepSettingsIn(tree);
        nobodysFileToPut = c.bytes;
        kalv::app::watchFileLookedAt(putNobodysFileInItsPlace);
        kalv::test::WriteOutcome outcome;
        {
            kalv::app::RecordedMessageBoxes boxes;
            outcome = kalv::test::outcomeOf(c.write);
            if (outcome.wrote && !boxes.shown.empty())
                outcome.said = boxes.shown.front().prompt.toStdString();
        }
        kalv::app::watchFileLookedAt(nullptr);
        struct stat after {};
        ASSERT_EQ(::lstat(name.c_str(), &after), 0);
        ASSERT_EQ(after.st_uid, kNobody) << "nobody's file was not put in place";
        EXPECT_EQ(readFile(name), c.bytes) << "root's settings written into nobody's file";
        EXPECT_NE(outcome.said.find('"' + name + "\" is a file that user \"nobody\" owns"),
                  std::string::npos)
            << outcome.said;
    }
    kalv::app::globals() = kalv::app::Globals{};
}

}  // namespace
