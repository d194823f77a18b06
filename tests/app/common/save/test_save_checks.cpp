// The checks that keep another local user out of a save, each met by what that user (nobody,
// in a child of root's) does at the moment the check is there for: a link put in the file's
// place after the save looked at it, the helper's name taken (or the helper moved away) before
// it is renamed into place, the names a helper is made under taken before it is made, entries
// given the names of a dead save's helpers, and a folder of copies that is not the saver's
// alone. Another user is root's to play only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <string>

#include "../child_process.h"
#include "common/run_error.h"
#include "common/save/helper_files.h"
#include "common/save/old_contents_copies.h"
#include "common/save/safe_save.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::becomeNobody;
using kalv::test::Identity;
using kalv::test::kNobody;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::runInChild;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

constexpr const char* kSecretText = "the saver's own private text";

// A private file of the saver's, which another user would like to read or change.
struct Secret {
    TempDir own;
    std::string path = own.file("secret");
    Secret() {
        writeFile(path, kSecretText);
        ::chmod(path.c_str(), 0600);
    }
    bool untouched() const {
        struct stat st {};
        return readFile(path) == kSecretText && ::stat(path.c_str(), &st) == 0 &&
               (st.st_mode & 0777) == 0600 && st.st_uid == ::geteuid();
    }
};

// What the other user's act at a seam needs: the name to act on and the secret to point at.
std::string actOn;
std::string pointAt;

// What the other user puts in place of the entry `actOn`, once it is moved aside: a link of
// theirs to the secret, a pipe, or nothing.
enum class Put { Link, Pipe, Nothing };
Put put = Put::Link;
void swapTheEntry() {
    runInChild([] {
        if (!becomeNobody()) return 250;
        const std::string aside = actOn + ".aside";
        if (::rename(actOn.c_str(), aside.c_str()) != 0) return 1;
        switch (put) {
            case Put::Link:
                return ::symlink(pointAt.c_str(), actOn.c_str()) == 0 ? 0 : 1;
            case Put::Pipe:
                return ::mkfifo(actOn.c_str(), 0666) == 0 ? 0 : 1;
            case Put::Nothing:
                return 0;
        }
        return 1;
    });
}

void swapTheFile(const std::string&) { swapTheEntry(); }

// The helper of a save whose helpers are all named: its name, found in the folder.
void swapTheHelper(DurableStep step) {
    if (step != DurableStep::HelperSynced) return;
    const std::filesystem::path folder = std::filesystem::path(actOn).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp") == std::string::npos) continue;
        const std::string file = actOn;
        actOn = entry.path().string();
        swapTheEntry();
        actOn = file;
        return;
    }
}

// A folder that another user may rename entries of: 0777 without the sticky bit.
struct SharedFolder : TempDir {
    SharedFolder() { ::chmod(path().c_str(), 0777); }
};

TEST(SaveChecks, AnotherUsersSwapIsNeverWrittenThroughAndIsNamed) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct {
        const char* what;
        bool hardLinked;  // written in place
        bool atTheHelper;
        Put put;
        int error;
        const char* says;  // a part of the refusal's text
    } cases[] = {
        {"the file, after the look at it", false, false, Put::Link, err::PermissionDenied,
         "Another user changed the entries of the folder"},
        {"a hard-linked file, after the look at it", true, false, Put::Link, err::PermissionDenied,
         "Another user changed the entries of the folder"},
        {"the file for a pipe, after the look at it", false, false, Put::Pipe,
         err::PermissionDenied, "Another user changed the entries of the folder"},
        {"the helper, before it is renamed into place", false, true, Put::Link,
         err::PermissionDenied, "Another user changed the entries of the folder"},
        {"the helper moved away, before it is renamed into place", false, true, Put::Nothing,
         err::PermissionDenied, "Another user changed the entries of the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Secret secret;
        const SharedFolder shared;
        const std::string file = shared.file("data.kvl");
        writeFile(file, "old");
        if (c.hardLinked) {
            ASSERT_EQ(::link(file.c_str(), shared.file("other.kvl").c_str()), 0);
        }
        actOn = file;
        pointAt = secret.path;
        put = c.put;
        if (c.atTheHelper) {
            makeOnlyNamedHelpers(true);
            watchDurableSteps(swapTheHelper);
        } else {
            watchFileLookedAt(swapTheFile);
        }
        int number = 0;
        QString said;
        try {
            writeWholeFile(q(file), "new");
        } catch (const RunError& e) {
            number = e.number();
            said = e.description();
        }
        watchFileLookedAt(nullptr);
        watchDurableSteps(nullptr);
        makeOnlyNamedHelpers(false);
        EXPECT_TRUE(secret.untouched());
        EXPECT_EQ(number, c.error);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
}

// Entries under the names of a dead save's helpers, in a project folder (2775) that user nobody
// writes too: the next save removes only what that dead save of the saver's own can have made.
TEST(SaveChecks, TheCleanUpRemovesOnlyWhatTheSaversOwnDeadSaveMade) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Secret secret;
    TempDir project;
    ASSERT_EQ(::chown(project.path().c_str(), 0, kNobody), 0);
    ASSERT_EQ(::chmod(project.path().c_str(), 02775), 0);
    const std::string file = project.file("data.kvl");
    writeFile(file, "old");
    const std::string dead = "data.kvl.tmp" + std::to_string(kalv::test::deadProcess()) + "-";
    // root's own: a dead save's temporary file and an empty folder an earlier version left.
    writeFile(project.file(dead + "1"), "left");
    ASSERT_EQ(::mkdir(project.file(dead + "2").c_str(), 0700), 0);
    // root's folder of results, renamed by nobody to a helper's name.
    ASSERT_EQ(::mkdir(project.file("results").c_str(), 02775), 0);
    writeFile(project.file("results/file"), "root's results");
    // root's link to the secret, and nobody's own file and folder.
    ASSERT_EQ(::symlink(secret.path.c_str(), project.file(dead + "4").c_str()), 0);
    ASSERT_EQ(runInChild([&] {
                  if (!becomeNobody()) return 250;
                  writeFile(project.file(dead + "5"), "nobody's");
                  return ::rename(project.file("results").c_str(),
                                  project.file(dead + "3").c_str()) == 0 &&
                                 ::mkdir(project.file(dead + "6").c_str(), 0700) == 0
                             ? 0
                             : 1;
              }),
              0);
    writeWholeFile(q(file), "new");
    EXPECT_EQ(readFile(file), "new");
    const struct {
        std::string name;
        bool stays;
    } cases[] = {{dead + "1", false}, {dead + "2", false}, {dead + "3/file", true},
                 {dead + "4", true},  {dead + "5", true},  {dead + "6", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(project.file(c.name))),
                  c.stays)
            << c.name;
    }
    EXPECT_TRUE(secret.untouched());
}

// Kernels before 6.10 let only a user with CAP_DAC_READ_SEARCH name an unnamed file through its
// descriptor: an ordinary user's save names its helpers the other way, and ends whole.
TEST(SaveChecks, HelpersAreNamedTheOtherWayWhereTheirDescriptorDoesNotServe) {
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "written in place, its copy named" : "replaced");
        TempDir dir;
        ::chmod(dir.path().c_str(), 0777);
        const std::string file = dir.file("data.kvl");
        const int saved = runInChild([&] {
            if (kalv::test::runningAsRoot() && !becomeNobody()) return 250;
            writeFile(file, "old");
            if (hardLinked && ::link(file.c_str(), dir.file("other.kvl").c_str()) != 0) return 251;
            refuseDirectLinks(true);
            writeWholeFile(q(file), "new");
            return readFile(file) == "new" ? 0 : 1;
        });
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  hardLinked ? 2 : 1);
    }
}

// A sticky folder of nobody's (1777) in which root saves a file of root's, after nobody put a
// file of theirs and a link to root's secret under the names the save's helper would take
// first: the save opens neither, and takes a name of its own to replace the file.
TEST(SaveChecks, AHelperIsNeverMadeUnderANameAnotherUserTookFirst) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const Secret secret;
    const TempDir sticky;
    ASSERT_EQ(::chown(sticky.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(sticky.path().c_str(), 01777), 0);
    const std::string file = sticky.file("data.kvl");
    writeFile(file, "old");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string taken = file + ".tmp" + std::to_string(::getpid()) + '-';
    ASSERT_EQ(runInChild([&] {
                  if (!becomeNobody()) return 250;
                  writeFile(taken + '0', "nobody's");
                  return ::chmod((taken + '0').c_str(), 0644) == 0 &&
                                 ::symlink(secret.path.c_str(), (taken + '1').c_str()) == 0
                             ? 0
                             : 1;
              }),
              0);
    makeOnlyNamedHelpers(true);
    numberHelpersInTurn(true);
    QString refusal;
    try {
        writeWholeFile(q(file), "new");
    } catch (const RunError& e) {
        refusal = e.description();
    }
    numberHelpersInTurn(false);
    makeOnlyNamedHelpers(false);
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    struct stat after {
    }, planted{};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a helper of its own name";
    ASSERT_EQ(::lstat((taken + '0').c_str(), &planted), 0);
    EXPECT_EQ(readFile(taken + '0'), "nobody's");
    EXPECT_EQ(planted.st_uid, kNobody);
    EXPECT_EQ(planted.st_mode & 07777, 0644u);
    EXPECT_EQ(std::filesystem::read_symlink(taken + '1').string(), secret.path);
    EXPECT_TRUE(secret.untouched());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sticky.path()),
                            std::filesystem::directory_iterator()),
              3);
}

// nobody's file in a folder nobody may not add to: a save of it, killed partway, keeps its copy
// of the old contents in nobody's folder of copies, the one place left. Only a folder of
// nobody's own that is no link and that others may not write takes it; otherwise the save is
// refused before the file is touched, and nothing lands in the folder or where a link leads.
TEST(SaveChecks, TheFolderOfCopiesIsTakenOnlyWhenItIsTheSaversOwnAndShut) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    enum class Copies { Own, LinkToAnOwnFolder, RootsThatNobodysGroupWrites, OwnOthersMayWrite };
    const struct {
        const char* what;
        Copies copies;
        bool taken;
    } cases[] = {
        {"nobody's own folder, shut", Copies::Own, true},
        {"a link to a folder of nobody's own", Copies::LinkToAnOwnFolder, false},
        {"root's folder that nobody's group may write", Copies::RootsThatNobodysGroupWrites, false},
        {"nobody's own folder that others may write", Copies::OwnOthersMayWrite, false},
    };
    const Identity nobody{kNobody, kNobody, {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const TempDir state;
        const std::string file = dir.file("data.kvl");
        writeFile(file, "old");
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        ASSERT_EQ(::chmod(state.path().c_str(), 0755), 0);
        const std::string own = state.file("kalveno"), copies = own + "/old-contents",
                          elsewhere = state.file("elsewhere");
        for (const std::string& folder : {own, elsewhere}) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        }
        if (c.copies == Copies::LinkToAnOwnFolder) {
            ASSERT_EQ(::symlink(elsewhere.c_str(), copies.c_str()), 0);
        } else {
            const bool roots = c.copies == Copies::RootsThatNobodysGroupWrites;
            ASSERT_EQ(::mkdir(copies.c_str(), 0700), 0);
            ASSERT_EQ(::chown(copies.c_str(), roots ? 0 : kNobody, kNobody), 0);
            ASSERT_EQ(::chmod(copies.c_str(), roots                                   ? 0770
                                              : c.copies == Copies::OwnOthersMayWrite ? 0777
                                                                                      : 0700),
                      0);
        }
        const kalv::test::ScopedVariable stateHome("XDG_STATE_HOME", state.path().string());
        const int saved = kalv::test::saveKilledPartway(file, &nobody);
        ::chmod(dir.path().c_str(), 0755);
        long copiesKept = 0;  // files anywhere under the state folder, links not followed
        for (const auto& entry : std::filesystem::recursive_directory_iterator(state.path()))
            copiesKept += entry.is_regular_file() && !entry.is_symlink();
        EXPECT_EQ(copiesKept, c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(saved, -1) << "killed partway";
        } else {
            EXPECT_NE(saved, -1) << "refused";
            EXPECT_EQ(readFile(file), "old");
        }
    }
}

}  // namespace
