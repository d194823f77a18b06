// Saving a whole file: what the file is (link, mode, owner, hard links) survives, and the old
// contents survive a failed write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <filesystem>

#include "child_process.h"
#include "common/run_error.h"
#include "common/safe_save.h"
#include "error_of.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::ChildLimits;
using kalv::test::errorOf;
using kalv::test::readFile;
using kalv::test::runInChild;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

// Turns a std::string path into a QString for writeWholeFile.
QString q(const std::string& path) { return QString::fromStdString(path); }

// lstat rather than stat, so a symbolic link is seen as the link itself, not its target. EXPECT
// rather than ASSERT because gtest's ASSERT cannot return a value; on failure the zeroed stat is
// returned.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type bits.
mode_t modeOf(const std::string& path) { return statOf(path).st_mode & 07777; }

// The names in the folder: no temporary file may be left behind.
QStringList namesIn(const TempDir& dir) {
    // QDir::System also lists FIFOs, sockets and links whose target is missing, so no leftover of
    // any kind escapes the comparison. Sorting by name makes the list comparable.
    return QDir(q(dir.path().string()))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// Sets the umask for the scope.
class Umask {
  public:
    // umask returns the mask it replaces. The destructor puts that mask back so later tests create
    // files as before.
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

}  // namespace

// Each mode gets a fresh folder. A save that replaced the file with a new one would show the new
// file's own mode here instead of the one set by chmod.
TEST(SafeSave, ExistingFileKeepsItsMode) {
    for (const mode_t mode : {0600, 0640, 0664, 0755, 0700}) {
        TempDir dir;
        const std::string file = dir.file("data.kvl");
        writeFile(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        writeWholeFile(q(file), "new contents");
        EXPECT_EQ(readFile(file), "new contents");
        EXPECT_EQ(modeOf(file), mode) << std::oct << mode;
        // Only the saved file is left: the save removed any file it made on the way.
        EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("data.kvl")});
    }
}

// A new file gets 0666 with the umask's bits cleared: 077 gives 0600, 022 gives 0644 and 002 gives
// 0664.
TEST(SafeSave, NewFileGetsTheModeTheUmaskGives) {
    for (const mode_t mask : {mode_t(077), mode_t(022), mode_t(002)}) {
        TempDir dir;
        const std::string file = dir.file("new.kvl");
        {
            // The mask applies only inside this block, so it is back to normal before the checks.
            Umask umask(mask);
            writeWholeFile(q(file), "x");
        }
        EXPECT_EQ(modeOf(file), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(readFile(file), "x");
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
    // A relative link resolves against the folder holding the link. chain.kvl leads through
    // relative.kvl to real/data.kvl.
    std::filesystem::create_symlink("real/data.kvl", root / "relative.kvl");
    std::filesystem::create_symlink("relative.kvl", root / "chain.kvl");
    std::filesystem::create_symlink("real/missing.kvl", root / "dangling.kvl");

    for (const char* link : {"absolute.kvl", "relative.kvl", "chain.kvl"}) {
        SCOPED_TRACE(link);
        const std::string text = std::string("through ") + link;
        writeWholeFile(q((root / link).string()), QByteArray::fromStdString(text));
        // The name must still be a link after the save, not a regular file put in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(root / link));
        EXPECT_EQ(readFile(target), text);
        // The target keeps its 0600 whichever link the save went through.
        EXPECT_EQ(modeOf(target), 0600);
    }
    // Through a link whose target is missing, the save creates the file at the path the link
    // names.
    writeWholeFile(q((root / "dangling.kvl").string()), "made");
    EXPECT_TRUE(std::filesystem::is_symlink(root / "dangling.kvl"));
    EXPECT_EQ(readFile((root / "real" / "missing.kvl").string()), "made");

    // A loop of links names no file.
    std::filesystem::create_symlink("loop2.kvl", root / "loop1.kvl");
    std::filesystem::create_symlink("loop1.kvl", root / "loop2.kvl");
    // A loop of links raises 75, the Path/File access error number, rather than writing anything.
    EXPECT_EQ(errorOf([&] { writeWholeFile(q((root / "loop1.kvl").string()), "x"); }), 75);
}

// With a second hard link the file is written in place. The inode stays the same, both names read
// the new contents, and the link count stays 2.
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

// chown to another user needs root, so the test is skipped otherwise.
TEST(SafeSave, AnotherUsersFileKeepsItsOwner) {
    if (!kalv::test::runningAsRoot())
        GTEST_SKIP() << "only root can give a test file another owner";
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
    TempDir dir;
    const std::string file = dir.file("data.kvl");
    writeFile(file, "old");
    // Root may write into any folder: the save then runs as an ordinary user, who owns the
    // file but not the folder.
    const bool asNobody = kalv::test::runningAsRoot();
    if (asNobody) {
        ASSERT_EQ(::chown(file.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    }
    // With the folder at 0555 no new file can be made beside data.kvl. A save must therefore write
    // the existing file in place.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const int result = runInChild([&] {
        // 250 is not 0, so failing to become the other user fails the check instead of saving as
        // root.
        if (asNobody && !kalv::test::becomeNobody()) return 250;
        writeWholeFile(q(file), "new");
        return 0;
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("data.kvl")});
}

TEST(SafeSave, FailedWriteLeavesTheOldContents) {
    // The child may write no file longer than 4 KB: the new contents do not fit. The file is
    // replaced in one case and written in place (it has a second hard link) in the other.
    const std::string old(1000, 'o');
    // The old 1000 bytes fit under the child's 4096-byte limit on file size; the 10000 new bytes
    // do not.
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
        // The folder holds just the file, or the file and its second link: the failed save left
        // nothing of its own behind.
        EXPECT_EQ(namesIn(dir).size(), hardLinked ? 2 : 1);
    }
}

// Each case expects the number of the error the save raises: 75 for what exists but is no writable
// regular file, 76 when a folder on the path is missing.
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
    // Refusing the read-only file changed neither its contents nor its mode, and the FIFO is still
    // a FIFO.
    EXPECT_EQ(readFile(readOnly), "kept");
    EXPECT_EQ(modeOf(readOnly), 0444);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
}
