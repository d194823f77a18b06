// Another local user who may rename the entries of a shared folder (0777, no sticky bit, a
// default access list) swaps every file a save makes beside the saved file for a link to a
// private file of the saver's: the private file stays as it was, and a save either ends with a
// file, not a link, holding what was saved, or is refused; the user's link may take the file's
// place, as that user may do in this folder anyway. Nor is a save written through a link that
// user made.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "../child_process.h"
#include "common/save/helper_files.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::readFile;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace {

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";

// An access control list in the form the system keeps it: owner, one user, group, mask, others.
std::string accessList(std::uint16_t owner, std::uint32_t user, std::uint16_t userBits,
                       std::uint16_t group, std::uint16_t others) {
    constexpr std::uint32_t noId = 0xFFFFFFFF;
    std::string bytes;
    const auto put = [&bytes](auto value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(std::uint32_t(2));
    const std::uint16_t mask = std::uint16_t(userBits | group);
    for (const auto& [tag, bits, id] :
         {std::tuple{std::uint16_t(0x01), owner, noId},
          std::tuple{std::uint16_t(0x02), userBits, user},
          std::tuple{std::uint16_t(0x04), group, noId}, std::tuple{std::uint16_t(0x10), mask, noId},
          std::tuple{std::uint16_t(0x20), others, noId}}) {
        put(tag);
        put(bits);
        put(id);
    }
    return bytes;
}

std::optional<std::string> swapAttributeOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(std::size_t(n));
    return value;
}

// What a private file is, as text: it must stay so.
std::string privateFileAt(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    std::string list = "none";
    if (const auto value = swapAttributeOf(path, kAccessList)) {
        list.clear();
        for (const unsigned char c : *value) list += std::to_string(c) + ' ';
    }
    return "mode " + std::to_string(st.st_mode & 07777) + ", owner " + std::to_string(st.st_uid) +
           ", list " + list + ", contents \"" + readFile(path) + '"';
}

// The other user's process, stopped when the test leaves the scope however it leaves it.
struct OtherUser {
    pid_t pid = -1;
    ~OtherUser() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// The other user: watches the folder and swaps each new temporary file or copy for a link to
// the private file (the helper itself moved aside), until it is stopped. Writes a byte into
// `swaps` for each swap made.
[[noreturn]] void swapHelpersForLinks(const std::string& folder, const std::string& privateFile,
                                      int swaps) {
    if (!kalv::test::becomeNobody()) ::_exit(250);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
        ::_exit(251);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    alignas(inotify_event) char events[8192];
    for (;;) {
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0) continue;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? event->name : "";
            const bool helper =
                name.find(".tmp") != std::string::npos || name.find(".old") != std::string::npos;
            struct stat st {};
            if (!helper || name.ends_with(".aside") ||
                ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
                continue;  // gone already, or a link of its own
            if (::renameat(dir, name.c_str(), dir, (name + ".aside").c_str()) != 0) continue;
            if (::symlinkat(privateFile.c_str(), dir, name.c_str()) == 0)
                (void)!::write(swaps, "s", 1);
        }
    }
}

// How a save is made in the attacked folder.
struct SwapCase {
    const char* what;
    bool inPlace;     // a second hard link makes the save write the file in place
    bool namedFirst;  // every helper named from the start, as where no unnamed file is made
};

void saveWhileHelpersAreSwapped(const SwapCase& c) {
    SCOPED_TRACE(c.what);
    TempDir shared;
    TempDir own;
    ASSERT_EQ(::chmod(shared.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(own.path().c_str(), 0700), 0);
    // The usual shared folder gives its group read and write on new files by default: a helper
    // is born with that list, which the save takes away again.
    const std::string groupWrites = accessList(7, 4321, 6, 6, 5);
    const bool lists = ::setxattr(shared.path().c_str(), kDefaultList, groupWrites.data(),
                                  groupWrites.size(), 0) == 0;
    const std::string secret = own.file("secret");
    writeFile(secret, "the saver's own private text");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    if (lists) {
        const std::string readsIt = accessList(6, 4321, 4, 0, 0);
        ASSERT_EQ(::setxattr(secret.c_str(), kAccessList, readsIt.data(), readsIt.size(), 0), 0);
    }
    const std::string before = privateFileAt(secret);

    const std::string file = shared.file("data.kvl");
    writeFile(file, "version 0");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (c.inPlace) {
        ASSERT_EQ(::link(file.c_str(), shared.file("link.kvl").c_str()), 0);
    }

    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
    OtherUser attacker{::fork()};
    ASSERT_GE(attacker.pid, 0);
    if (attacker.pid == 0) swapHelpersForLinks(shared.path().string(), secret, pipeEnds[1]);
    ::close(pipeEnds[1]);
    ::usleep(100000);  // the watch is set

    struct NamedHelpers {
        explicit NamedHelpers(bool named) { makeOnlyNamedHelpers(named); }
        ~NamedHelpers() { makeOnlyNamedHelpers(false); }
    } named(c.namedFirst);
    std::string saved = "version 0";
    int refused = 0;
    bool linkTookThePlace = false;
    for (int i = 1; i <= 120; ++i) {
        const std::string text = "version " + std::to_string(i) + std::string(4096, 'x');
        try {
            writeWholeFile(QString::fromStdString(file), QByteArray::fromStdString(text));
            saved = text;
        } catch (const RunError& e) {
            // A save may be refused, saying why; it must never be turned.
            ++refused;
            EXPECT_EQ(e.number(), err::PermissionDenied) << e.description().toStdString();
        }
        ASSERT_EQ(privateFileAt(secret), before) << "save " << i << " changed the private file";
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        // The other user's link took the file's place, as that user may in this folder: every
        // later save is refused.
        linkTookThePlace = S_ISLNK(st.st_mode) && st.st_uid != ::geteuid();
        if (linkTookThePlace) break;
        ASSERT_TRUE(S_ISREG(st.st_mode)) << "save " << i << " left a link in the file's place";
        ASSERT_EQ(readFile(file), saved) << "save " << i;
    }
    ::kill(attacker.pid, SIGKILL);
    char counted[4096];
    ssize_t swaps = 0;
    for (ssize_t n; (n = ::read(pipeEnds[0], counted, sizeof counted)) > 0;) swaps += n;
    ::close(pipeEnds[0]);
    EXPECT_EQ(privateFileAt(secret), before);
    EXPECT_LT(refused, 120) << "no save got through";
    ::testing::Test::RecordProperty(std::string(c.what) + ": helpers swapped", int(swaps));
    ::testing::Test::RecordProperty(std::string(c.what) + ": saves refused", refused);
    // The other user's link in the file's place is a swap too, one that the attacker, killed
    // at once, may not have had the time to count.
    if (c.namedFirst) {
        EXPECT_TRUE(swaps > 0 || linkTookThePlace) << "the other user swapped no helper";
    }
}

}  // namespace

TEST(SaveHelperSwaps, NoSaveIsTurnedAgainstTheSaver) {
    // Only a link of another user's tells the swaps from what the save itself made.
    KALV_REQUIRE_ROOT("only root can act as another user");
    for (const SwapCase& c :
         {SwapCase{"replaced", false, false}, SwapCase{"replaced, helpers named", false, true},
          SwapCase{"in place", true, false}, SwapCase{"in place, helpers named", true, true}})
        saveWhileHelpersAreSwapped(c);
}

// A link in a sticky shared folder (1777) is written through only where the saver or root made
// it: another user's link to the saver's private file is refused and the file stays as it was;
// the saver's own link, and a link root made there for everyone, end in the file they point to.
TEST(SaveHelperSwaps, OnlyALinkTheSaverOrRootMadeIsWrittenThrough) {
    KALV_REQUIRE_ROOT("only root can make another user's link");
    using kalv::test::kNobody;
    const struct {
        const char* what;
        uid_t linkOwner;
        uid_t saver;
        bool followed;
    } cases[] = {
        {"nobody's link, saved by root", kNobody, 0, false},
        {"root's link, saved by root", 0, 0, true},
        {"root's link, saved by nobody", 0, kNobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shared;
        TempDir own;
        ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
        ASSERT_EQ(::chmod(own.path().c_str(), 0755), 0);
        // The file the link points to: the saver's, private, in a folder of the saver's.
        ASSERT_EQ(::chown(own.path().c_str(), c.saver, c.saver), 0);
        const std::string target = own.file("target");
        writeFile(target, "the saver's own private text");
        ASSERT_EQ(::chown(target.c_str(), c.saver, c.saver), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        const std::string before = privateFileAt(target);
        const std::string file = shared.file("data.kvl");
        ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
        ASSERT_EQ(::lchown(file.c_str(), c.linkOwner, c.linkOwner), 0);
        const std::string refusal = kalv::test::answerInChild([&] {
            if (c.saver != 0 && !kalv::test::becomeNobody()) return std::string("not nobody");
            try {
                writeWholeFile(QString::fromStdString(file), "saved");
            } catch (const RunError& e) {
                return std::to_string(e.number()) + ": " + e.description().toStdString();
            }
            return std::string();
        });
        if (c.followed) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(readFile(target), "saved");
            EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link is a link no more";
        } else {
            // The refusal names the link and whose it is, and says to save under another name;
            // it never proposes the file the link points to, which that user chose.
            EXPECT_TRUE(refusal.starts_with(std::to_string(err::PermissionDenied) + ": ") &&
                        refusal.find('"' + file +
                                     "\" is a symbolic link that user \"nobody\" "
                                     "made") != std::string::npos &&
                        refusal.find("Save under another name") != std::string::npos &&
                        refusal.find(target) == std::string::npos)
                << refusal;
            EXPECT_EQ(privateFileAt(target), before);
        }
    }
}
