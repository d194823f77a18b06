// Saving a whole file: what the file is (link, mode, owner, hard links) survives, and the old
// contents survive a failed write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "../child_process.h"
#include "common/run_error.h"
#include "common/save/old_contents_copies.h"
#include "common/save/safe_save.h"
#include "../error_of.h"
#include "save_fixtures.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::accessControlList;
using kalv::test::ChildLimits;
using kalv::test::deadProcess;
using kalv::test::errorOf;
using kalv::test::readFile;
using kalv::test::runInChild;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

QString q(const std::string& path) { return QString::fromStdString(path); }

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

mode_t modeOf(const std::string& path) { return statOf(path).st_mode & 07777; }

// The names in the folder: no temporary file may be left behind.
QStringList namesIn(const TempDir& dir) {
    return QDir(q(dir.path().string()))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// The value of an extended attribute of the file; nullopt when it has none.
std::optional<std::string> attributeOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(std::size_t(n));
    return value;
}

// Sets the umask for the scope.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

}  // namespace

TEST(SafeSave, ExistingFileKeepsItsMode) {
    for (const mode_t mode : {0600, 0640, 0664, 0755, 0700}) {
        TempDir dir;
        const std::string file = dir.file("data.kvl");
        writeFile(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        writeWholeFile(q(file), "new contents");
        EXPECT_EQ(readFile(file), "new contents");
        EXPECT_EQ(modeOf(file), mode) << std::oct << mode;
        EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("data.kvl")});
    }
}

TEST(SafeSave, NewFileGetsTheModeTheUmaskGives) {
    for (const mode_t mask : {mode_t(077), mode_t(022), mode_t(002)}) {
        TempDir dir;
        const std::string file = dir.file("new.kvl");
        {
            Umask umask(mask);
            writeWholeFile(q(file), "x");
        }
        EXPECT_EQ(modeOf(file), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(readFile(file), "x");
    }
}

// A file of the system's own (settings, a list) is written writable by the user alone, whatever
// the umask and whatever mode the file had: one that its group or others may write is not read.
TEST(SafeSave, TheSystemsOwnFileIsWrittenWritableByTheUserAlone) {
    const struct {
        std::optional<mode_t> had;  // none: the file is new
        mode_t mask;
        mode_t written;
    } cases[] = {
        {std::nullopt, 002, 0644}, {std::nullopt, 000, 0644}, {std::nullopt, 077, 0600},
        {0664, 022, 0644},         {0666, 022, 0644},         {0620, 022, 0600},
        {0600, 002, 0600},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = dir.file("OptionSet.txt");
        if (c.had) {
            writeFile(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), *c.had), 0);
        }
        {
            Umask umask(c.mask);
            writeOwnWholeFile(q(file), "new");
        }
        EXPECT_EQ(readFile(file), "new");
        EXPECT_EQ(modeOf(file), c.written)
            << std::oct << "had " << (c.had ? *c.had : 0) << ", umask " << c.mask;
    }
}

TEST(SafeSave, SymbolicLinksStayLinksAndTheirTargetIsWritten) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::create_directory(root / "real");
    const std::string target = (root / "real" / "data.kvl").string();
    writeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // An absolute link, a relative one, a link to a link, and a link whose target is missing.
    std::filesystem::create_symlink(target, root / "absolute.kvl");
    std::filesystem::create_symlink("real/data.kvl", root / "relative.kvl");
    std::filesystem::create_symlink("relative.kvl", root / "chain.kvl");
    std::filesystem::create_symlink("real/missing.kvl", root / "dangling.kvl");

    for (const char* link : {"absolute.kvl", "relative.kvl", "chain.kvl"}) {
        SCOPED_TRACE(link);
        const std::string text = std::string("through ") + link;
        writeWholeFile(q((root / link).string()), QByteArray::fromStdString(text));
        EXPECT_TRUE(std::filesystem::is_symlink(root / link));
        EXPECT_EQ(readFile(target), text);
        EXPECT_EQ(modeOf(target), 0600);
    }
    writeWholeFile(q((root / "dangling.kvl").string()), "made");
    EXPECT_TRUE(std::filesystem::is_symlink(root / "dangling.kvl"));
    EXPECT_EQ(readFile((root / "real" / "missing.kvl").string()), "made");

    // A loop of links names no file.
    std::filesystem::create_symlink("loop2.kvl", root / "loop1.kvl");
    std::filesystem::create_symlink("loop1.kvl", root / "loop2.kvl");
    EXPECT_EQ(errorOf([&] { writeWholeFile(q((root / "loop1.kvl").string()), "x"); }), 75);
}

TEST(SafeSave, HardLinkedFileIsWrittenInPlace) {
    TempDir dir;
    const std::string first = dir.file("first.kvl");
    const std::string second = dir.file("second.kvl");
    writeFile(first, "old contents");
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    const ino_t inode = statOf(first).st_ino;
    writeWholeFile(q(first), "new");
    EXPECT_EQ(readFile(first), "new");
    EXPECT_EQ(readFile(second), "new");
    EXPECT_EQ(statOf(first).st_ino, inode);
    EXPECT_EQ(statOf(first).st_nlink, 2u);
}

TEST(SafeSave, AnotherUsersFileKeepsItsOwner) {
    KALV_REQUIRE_ROOT("only root can give a test file another owner");
    TempDir dir;
    const std::string file = dir.file("shared.kvl");
    writeFile(file, "old");
    ASSERT_EQ(::chown(file.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    writeWholeFile(q(file), "new");
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(statOf(file).st_uid, kalv::test::kNobody);
    EXPECT_EQ(statOf(file).st_gid, kalv::test::kNobody);
    EXPECT_EQ(modeOf(file), 0664);
}

TEST(SafeSave, WritableFileInAFolderTheUserCannotWriteTo) {
    // The copy of the old contents goes to the user's own state folder; where no copy can be
    // kept on disk (a state folder the user cannot make) the file is not touched.
    for (const bool stateFolderUsable : {true, false}) {
        SCOPED_TRACE(stateFolderUsable ? "state folder" : "no state folder");
        TempDir dir;
        TempDir state;
        const std::string file = dir.file("data.kvl");
        writeFile(file, "old");
        // Root may write into any folder: the save then runs as an ordinary user, who owns the
        // file but not the folder.
        const bool asNobody = kalv::test::runningAsRoot();
        if (asNobody && stateFolderUsable) {
            ASSERT_EQ(::chown(state.path().c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
        }
        if (asNobody) {
            ASSERT_EQ(::chown(file.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        ASSERT_EQ(::chmod(state.path().c_str(), stateFolderUsable ? 0700 : 0555), 0);
        const int result = runInChild([&] {
            if (asNobody && !kalv::test::becomeNobody()) return 250;
            ::setenv("XDG_STATE_HOME", state.file("state").c_str(), 1);
            writeWholeFile(q(file), "new");
            return 0;
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(readFile(file), stateFolderUsable ? "new" : "old");
        EXPECT_EQ(result, stateFolderUsable ? 0 : 70);  // no copy could be kept
        EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("data.kvl")});
        if (stateFolderUsable) {
            EXPECT_TRUE(std::filesystem::is_empty(state.file("state/kalveno/old-contents")));
        }
    }
}

TEST(SafeSave, ASaveRefusedForWantOfSpaceSaysTheDriveIsFull) {
    // A drive of 64 KB (a file system of the child's own) that the file and a filler fill: no
    // copy of the file fits beside it or in the folder of copies on the same drive.
    KALV_REQUIRE_ROOT("only root can make a small drive");
    TempDir dir;
    const std::string drive = dir.file("drive");
    std::filesystem::create_directory(drive);
    const int result = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 250;
        const std::string file = drive + "/data.kvl";
        const std::string old(32768, 'o');
        writeFile(file, old);
        if (::link(file.c_str(), (drive + "/link.kvl").c_str()) != 0) return 251;
        const int filler = ::open((drive + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        ::setenv("XDG_STATE_HOME", (drive + "/state").c_str(), 1);
        try {
            writeWholeFile(q(file), "new");
        } catch (const RunError& e) {
            if (readFile(file) != old) return 2;
            if (!e.description().contains(QStringLiteral("(No space left on device)"))) return 3;
            return e.number();
        }
        return 1;
    });
    if (result == 250) GTEST_SKIP() << "no drive of the test's own could be made";
    EXPECT_EQ(result, 61);  // "Disk full", as a full drive is everywhere
}

TEST(SafeSave, FailedWriteLeavesTheOldContents) {
    // The child may write no file longer than 4 KB: the new contents do not fit. The file is
    // replaced in one case and written in place (it has a second hard link) in the other.
    const std::string old(1000, 'o');
    const QByteArray tooLong(10000, 'n');
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "in place" : "replaced");
        TempDir dir;
        const std::string file = dir.file("data.kvl");
        writeFile(file, old);
        if (hardLinked) {
            ASSERT_EQ(::link(file.c_str(), dir.file("other.kvl").c_str()), 0);
        }
        ChildLimits limits;
        limits.fileSize = 4096;
        const int result = runInChild(
            [&] {
                writeWholeFile(q(file), tooLong);
                return 0;
            },
            limits);
        EXPECT_EQ(result, 75);  // EFBIG
        EXPECT_EQ(readFile(file), old);
        if (hardLinked) {
            EXPECT_EQ(readFile(dir.file("other.kvl")), old);
        }
        EXPECT_EQ(namesIn(dir).size(), hardLinked ? 2 : 1);
    }
}

TEST(SafeSave, RefusesWhatIsNoWritableRegularFile) {
    TempDir dir;
    const std::string readOnly = dir.file("read-only.kvl");
    writeFile(readOnly, "kept");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path() / "folder");
    const struct {
        const char* what;
        std::string path;
        int error;
    } cases[] = {
        {"read-only file", readOnly, 75},
        {"FIFO", fifo, 75},
        {"folder", dir.file("folder"), 75},
        {"missing folder", dir.file("none/x.kvl"), 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runInChild([&] {
                      writeWholeFile(q(c.path), "x");
                      return 0;
                  }),
                  c.error);
    }
    EXPECT_EQ(readFile(readOnly), "kept");
    EXPECT_EQ(modeOf(readOnly), 0444);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
}

// How a kill-during-save case is set up.
struct KillCase {
    std::string name;       // the file's name
    bool inPlace = false;   // a second hard link makes the save write the file in place
    bool asNobody = false;  // the saves run as an ordinary user in a folder they cannot write
};

// The whole copies of old contents that saves left: files named as such a copy, beside the
// file or in the folder of copies the user's own state folder holds.
static std::vector<std::string> copiesIn(const std::vector<std::string>& folders) {
    std::vector<std::string> copies;
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.find(".old") == std::string::npos) continue;
            copies.push_back(entry.path().string());
        }
    }
    return copies;
}

// A child saves two versions of the file in turn until it is killed, at a different moment each
// time: afterwards the file holds one version whole, or a copy of one lies where the program
// keeps such copies, under a name the program gives only to a whole copy. The next save that
// ends removes the copies that the killed saves left.
static void killSavesAtRandomMoments(const KillCase& c) {
    const std::string first(1 << 20, 'a');
    const std::string second(1 << 20, 'b');
    const QByteArray versions[] = {QByteArray::fromStdString(first),
                                   QByteArray::fromStdString(second)};
    TempDir dir;
    TempDir state;
    const std::string file = dir.file(c.name);
    const std::string link = dir.file("link.kvl");
    writeFile(file, first);
    if (c.inPlace) {
        ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    }
    const bool dropToNobody = c.asNobody && kalv::test::runningAsRoot();
    if (dropToNobody) {
        ASSERT_EQ(::chown(file.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
        ASSERT_EQ(::chown(state.path().c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    }
    if (c.asNobody) {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    }
    const QByteArray previousState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path().string()));
    std::mt19937 random(38);
    int brokenFiles = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE(attempt);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(20);
            if (dropToNobody && !kalv::test::becomeNobody()) ::_exit(250);
            try {
                for (int i = 0;; ++i) writeWholeFile(q(file), versions[(i + 1) % 2]);
            } catch (...) {
                ::_exit(1);
            }
        }
        ::usleep(useconds_t(random() % 60000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves stopped by themselves";

        const std::string now = readFile(file);
        if (c.inPlace) {
            EXPECT_EQ(readFile(link), now);
        }
        const auto whole = [&](const std::string& s) { return s == first || s == second; };
        const std::vector<std::string> copies =
            copiesIn({dir.path().string(), state.path().string()});
        for (const std::string& copy : copies) EXPECT_TRUE(whole(readFile(copy))) << copy;
        if (!whole(now)) {
            ++brokenFiles;
            ASSERT_FALSE(copies.empty()) << "neither the file nor a copy is whole";
            // Looked for by the user who saved, whose folder of copies it is.
            const std::string named = kalv::test::answerInChild([&] {
                if (dropToNobody && !kalv::test::becomeNobody()) return std::string();
                return WholeCopyOfOldContents(q(file)).toStdString();
            });
            ASSERT_TRUE(whole(readFile(named))) << named;
            writeFile(file, readFile(named));  // as the user would put it back
        }
    }
    // The copy is what saves the worksheet only when the kill came while the file was written.
    ::testing::Test::RecordProperty("files put back from their copy", brokenFiles);

    // A save that ends removes what the killed ones left.
    const int last = runInChild([&] {
        if (dropToNobody && !kalv::test::becomeNobody()) return 250;
        writeWholeFile(q(file), versions[0]);
        return 0;
    });
    EXPECT_EQ(last, 0);
    ::chmod(dir.path().c_str(), 0755);
    QStringList expected{q(c.name)};
    if (c.inPlace) expected << QStringLiteral("link.kvl");
    expected.sort();
    EXPECT_EQ(namesIn(dir), expected);
    EXPECT_EQ(copiesIn({state.path().string()}), std::vector<std::string>{});
    if (previousState.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", previousState);
}

// A name of 239 bytes (80 characters of three bytes) and one of 255, the longest the system
// takes: the names of the files a save makes beside them must not grow with them.
static std::string longName(std::size_t bytes) {
    std::string name;
    while (name.size() + 3 + 4 <= bytes) name += "\xe6\x97\xa5";  // 日
    name += ".kvl";
    return name + std::string(bytes - name.size(), 'x');
}

TEST(SafeSave, InPlaceSaveKilledAtAnyMomentLeavesOldOrNewContentsOrTheOldOnesCopy) {
    killSavesAtRandomMoments({"data.kvl", true, false});
}

// Each long name saved by replacing the file and by writing it in place, one test each so that
// each stays short.
class SafeSaveOfALongName : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(SafeSaveOfALongName, KilledAtAnyMomentLeavesAWholeVersion) {
    const auto [bytes, inPlace] = GetParam();
    ASSERT_EQ(longName(bytes).size(), bytes);
    killSavesAtRandomMoments({longName(bytes), inPlace, false});
}

INSTANTIATE_TEST_SUITE_P(NamesOf239And255Bytes, SafeSaveOfALongName,
                         ::testing::Combine(::testing::Values(239, 255), ::testing::Bool()));

TEST(SafeSave, SaveInAFolderTheUserCannotWriteKilledAtAnyMomentLeavesAWholeVersion) {
    // Root, who may write into any folder, saves as an ordinary user in a child.
    killSavesAtRandomMoments({"data.kvl", false, true});
}

// A colleague's save of the owner's file, in a shared folder, is cut short: its copy of the old
// contents can be read by the owner, as the file could, and by no one the file refuses.
TEST(SafeSave, TheCopyOfAColleaguesSaveCanBeReadByWhoeverCouldReadTheFile) {
    KALV_REQUIRE_ROOT("only root can play the owner and a colleague");
    constexpr uid_t owner = 4321;
    constexpr uid_t stranger = 4322;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string file = dir.file("data.kvl");
    writeFile(file, "old contents");
    ASSERT_EQ(::chown(file.c_str(), owner, kalv::test::kNobody), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    // The colleague (nobody, of the file's group) is killed after writing a part.
    const int killed = runInChild([&] {
        if (!kalv::test::becomeNobody()) return 250;
        FileSave save(q(file));
        save.append("new");
        ::_exit(0);
        return 1;
    });
    ASSERT_EQ(killed, 0);
    ASSERT_EQ(readFile(file), "new");
    const std::string copy = WholeCopyOfOldContents(q(file)).toStdString();
    ASSERT_FALSE(copy.empty());
    const auto readsAs = [&](uid_t user) {
        return runInChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                return 250;
            return readFile(copy) == "old contents" ? 0 : 1;
        });
    };
    EXPECT_EQ(readsAs(owner), 0) << "the owner cannot read the copy";
    EXPECT_EQ(readsAs(stranger), 1) << "the copy lets in one the file refuses";
}

// A colleague's copy that the user who looks may not read: File Open names who may, as the
// copy's mode says: its owner, and the members of its group where the group may read it.
TEST(SafeSave, WhoMayReadACopyTheUserMayNotIsNamed) {
    KALV_REQUIRE_ROOT("only root can play the owner and a colleague");
    constexpr uid_t colleague = 4321;
    constexpr gid_t unnamedGroup = 4323;  // a group the user database does not know
    const group* named = ::getgrgid(0);
    ASSERT_NE(named, nullptr);
    const std::string groupName = named->gr_name;
    const struct {
        mode_t copyMode;
        gid_t copyGroup;
        std::string readers;  // empty: the user who looks may read it
    } cases[] = {
        {0640, 0, "user \"4321\" and the members of group \"" + groupName + "\""},
        {0640, unnamedGroup, "user \"4321\" and the members of group \"4323\""},
        {0600, 0, "user \"4321\""},
        {0604, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readers);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        const std::string file = dir.file("data.kvl");
        writeFile(file, "old contents");
        ASSERT_EQ(::chown(file.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        const kalv::test::Identity saver{colleague, colleague, {}};
        ASSERT_EQ(kalv::test::saveKilledPartway(file, &saver), -1);
        const std::string copy = WholeCopyOfOldContents(q(file)).toStdString();
        ASSERT_FALSE(copy.empty());
        ::removexattr(copy.c_str(), "system.posix_acl_access");
        ASSERT_EQ(::chown(copy.c_str(), colleague, c.copyGroup), 0);
        ASSERT_EQ(::chmod(copy.c_str(), c.copyMode), 0);
        // The file's owner looks, who is not in the copy's group.
        EXPECT_EQ(kalv::test::answerInChild([&] {
                      if (!kalv::test::becomeNobody()) return std::string("not nobody");
                      const auto offered = WholeCopyFromUnfinishedSave(q(file));
                      return offered ? offered->readers.toStdString() : "no copy offered";
                  }),
                  c.readers);
    }
}

TEST(SafeSave, AccessControlListAndExtendedAttributesAreKept) {
    // A list that lets one colleague (user 4321) write and the group only read; the mode's
    // group bits then show the list's mask, 0664.
    constexpr std::uint32_t undefinedId = 0xFFFFFFFF;
    const std::string acl = accessControlList({{0x01, 6, undefinedId},
                                               {0x02, 6, 4321},
                                               {0x04, 4, undefinedId},
                                               {0x10, 6, undefinedId},
                                               {0x20, 4, undefinedId}});
    const std::string note = "checked by Ana";
    TempDir dir;
    const std::string file = dir.file("data.kvl");
    writeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    if (::setxattr(file.c_str(), "user.kalveno.note", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no user attributes: " << std::strerror(errno);
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no access control lists: " << std::strerror(errno);
    const std::optional<std::string> aclKept = attributeOf(file, "system.posix_acl_access");
    ASSERT_TRUE(aclKept);
    ASSERT_EQ(modeOf(file), 0664);

    writeWholeFile(q(file), "new");
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(attributeOf(file, "user.kalveno.note"), note);
    EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), aclKept);
    EXPECT_EQ(modeOf(file), 0664);
    EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("data.kvl")});
}

TEST(SafeSave, AFileWithoutAnAccessControlListGainsNoneFromItsFolder) {
    // The folder's default list refuses user nobody; the file, which has no list of its own,
    // lets everyone read it. After the save nobody may still read it, and the file has no list.
    constexpr std::uint32_t undefinedId = 0xFFFFFFFF;
    const std::string refuseNobody = accessControlList({{0x01, 7, undefinedId},
                                                        {0x02, 0, kalv::test::kNobody},
                                                        {0x04, 5, undefinedId},
                                                        {0x10, 7, undefinedId},
                                                        {0x20, 5, undefinedId}});
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string file = dir.file("data.kvl");
    writeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", refuseNobody.data(),
                   refuseNobody.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no access control lists: " << std::strerror(errno);
    ASSERT_FALSE(attributeOf(file, "system.posix_acl_access"));
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "in place" : "replaced");
        if (hardLinked) {
            ASSERT_EQ(::link(file.c_str(), dir.file("other.kvl").c_str()), 0);
        }
        writeWholeFile(q(file), "new");
        EXPECT_EQ(readFile(file), "new");
        EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), std::nullopt);
        EXPECT_EQ(modeOf(file), 0644);
        if (kalv::test::runningAsRoot()) {
            const int read = runInChild([&] {
                if (!kalv::test::becomeNobody()) return 250;
                return readFile(file) == "new" ? 0 : 1;
            });
            EXPECT_EQ(read, 0) << "user nobody may no longer read the file";
        }
    }
}

TEST(SafeSave, TemporariesThatDeadSavesOfTheFileLeftAreRemoved) {
    TempDir dir;
    const std::string file = dir.file("data.kvl");
    writeFile(file, "old");
    const std::string dead = std::to_string(deadProcess());
    const std::string live = std::to_string(::getpid());
    // A file that had the name and was moved away in the folder.
    const std::string moved = dir.file("moved.kvl");
    writeFile(moved, "moved");
    const int movedFd = ::open(moved.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(movedFd, 0);
    const std::string movedIdentity = kalv::app::fileIdentity(movedFd);
    ::close(movedFd);
    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {"data.kvl.tmp" + dead + "-1234", false},
        {"data.kvl.tmp" + live + "-1234", true},   // a save of this process
        {"data.kvl.tmp1-1234", true},              // a save of a process still running
        {"other.kvl.tmp" + dead + "-1234", true},  // another file's
        {"data.kvl.tmp" + dead + "-12x4", true},   // not the form of a temporary file
        {"data.kvl.tmp" + dead, true},
        // Copies of old contents go only when made of this very file (the kill tests see those
        // go), or of an earlier file at its name that is no longer in the folder, which no look
        // from any name finds: not one of another file that had the name and still lies in the
        // folder, nor one not named as a copy.
        {"data.kvl.old" + dead + "-1-0123456789abcdef", false},
        {"data.kvl.old" + dead + "-1-" + movedIdentity, true},
        {"data.kvl.old" + dead + "-1234", true},
    };
    QStringList expected{QStringLiteral("data.kvl"), QStringLiteral("moved.kvl")};
    for (const auto& c : cases) {
        writeFile(dir.file(c.name), "left");
        if (c.stays) expected << q(c.name);
    }
    expected.sort();
    writeWholeFile(q(file), "new");
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(namesIn(dir), expected);
}

// A killed save's copy is offered until the file holds what the copy holds again: a file that
// differs from it in any one byte, the first as much as the last, does not.
TEST(SafeSave, ACopyIsOfferedUntilTheFileHoldsItsContentsAgain) {
    const std::string old = "old contents";
    const struct {
        const char* what;
        std::string holds;
        bool offered;
    } cases[] = {
        {"what the copy holds", old, false},
        {"another first byte", "Old contents", true},
        {"another last byte", "old contentS", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file("data.kvl");
        writeFile(file, old);
        // A second hard link: the save writes the file in place and keeps a copy beside it.
        ASSERT_EQ(::link(file.c_str(), dir.file("other.kvl").c_str()), 0);
        ASSERT_EQ(kalv::test::saveKilledPartway(file, nullptr), -1);
        writeFile(file, c.holds);
        const std::string copy = WholeCopyOfOldContents(q(file)).toStdString();
        EXPECT_EQ(!copy.empty(), c.offered) << copy;
        if (!copy.empty()) {
            EXPECT_EQ(readFile(copy), old);
        }
    }
}
