// Files of the system's own that their group may write. A group that holds no one but the file's
// owner (as Debian and Ubuntu give every user one, and umask 002 makes every file group-writable)
// lets no one else write: such a file serves as a file of the system's own and loads as a
// library. A group that holds anyone else (as their own group, or in its list of members), one
// the user database does not show its owner in, one the user database does not know, an access list
// that names another user, and write by everyone are refused, in words that say who else may write.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "kalv/platform/own_library.h"
#include "kalv/platform/write_target.h"
#include "other_user.h"
#include "scratch_group.h"
#include "temp_dir.h"

namespace kalv::group_of_owner_tests {
namespace {

constexpr gid_t kNogroup = 65534;  // nobody's own group

// Gives the file an access list that lets user nobody read and write it besides the owner, with
// the group's bits (its mask) left as they were.
bool letNobodyWrite(const std::string& path) {
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kNoId = 0xffffffff;
    const Entry entries[] = {{0x01, 6, kNoId},
                             {0x02, 6, test::kNobody},
                             {0x04, 4, kNoId},
                             {0x10, 6, kNoId},
                             {0x20, 4, kNoId}};
    std::string bytes(4, '\0');
    bytes[0] = 2;  // the list's version
    for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return ::setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) == 0;
}

struct GroupCase {
    const char* what;
    std::function<gid_t()> group;
    mode_t mode;
    bool accessList;
    std::string said;  // what the refusal says after the quoted name; empty: it serves
};

TEST(GroupOfOwner, AFileOfTheSystemsOwnServesWhereItsGroupHoldsNoOneButItsOwner) {
    KALV_REQUIRE_ROOT("only root can give a file another user's group");
    const test::ScratchGroup listingNobody({"nobody"});
    const test::ScratchGroup listingRoot({"root"});
    const test::ScratchGroup listingNone({});
    KALV_REQUIRE_SCRATCH_GROUP(listingNobody);
    KALV_REQUIRE_SCRATCH_GROUP(listingRoot);
    KALV_REQUIRE_SCRATCH_GROUP(listingNone);
    const gid_t unknown = test::UnknownGroupId();
    const std::string othersMayWrite = " is a file that other users than its owner may write (";
    const GroupCase cases[] = {
        {"root's file in root's own group", [] { return gid_t(0); }, 0664, false, ""},
        {"root's file in a group that lists only root", [&] { return listingRoot.id(); }, 0664,
         false, ""},
        {"root's file in nobody's own group", [] { return kNogroup; }, 0664, false,
         othersMayWrite + "its group \"nogroup\", which holds other users than its owner)"},
        {"root's file in a group that lists nobody", [&] { return listingNobody.id(); }, 0664,
         false,
         othersMayWrite + "its group \"" + listingNobody.name() +
             "\", which holds other users than its owner)"},
        {"root's file in a group that lists no one and is no one's own",
         [&] { return listingNone.id(); }, 0664, false,
         othersMayWrite + "its group \"" + listingNone.name() +
             "\", which the user database does not show its owner in, so who else is given it "
             "cannot be told)"},
        {"root's file in a group the user database does not know", [&] { return unknown; }, 0664,
         false,
         othersMayWrite + "its group " + std::to_string(unknown) +
             ", which the user database does not know, so who is in it cannot be told)"},
        {"root's file in root's own group, its access list naming nobody", [] { return gid_t(0); },
         0664, true, othersMayWrite + "the users and groups its access list names)"},
        {"root's file everyone may write", [] { return gid_t(0); }, 0646, false,
         othersMayWrite + "everyone)"},
        {"root's file in nobody's own group, which may only read it", [] { return kNogroup; }, 0644,
         false, ""},
    };
    const test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    int made = 0;
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file read as settings are and loaded as a library is.
        const std::string library = dir.file("lib" + std::to_string(made++) + ".so");
        std::filesystem::copy_file(std::string(KALV_BIN_DIR) + "/libkalv_test_marker.so", library);
        ASSERT_EQ(::chown(library.c_str(), 0, c.group()), 0);
        ASSERT_EQ(::chmod(library.c_str(), c.mode), 0);
        if (c.accessList) {
            ASSERT_TRUE(letNobodyWrite(library));
        }

        const paths::Opened read = paths::OpenOwnRegularForReading(library);
        const std::string marker = dir.file("loaded");
        ::setenv("KALVENO_TEST_MARKER", marker.c_str(), 1);
        const paths::LoadedLibrary loaded = paths::LoadOwnLibrary(library, RTLD_NOW | RTLD_LOCAL);
        ::unsetenv("KALVENO_TEST_MARKER");
        const bool ran = std::filesystem::remove(marker);
        if (c.said.empty()) {
            EXPECT_TRUE(read.ok()) << (read.refusal ? paths::RefusalText(*read.refusal) : "");
            EXPECT_TRUE(loaded.ok()) << paths::WhyNotLoaded(loaded);
            EXPECT_TRUE(ran);
            continue;
        }
        ASSERT_TRUE(read.refusal);
        const std::string expected = '"' + library + '"' + c.said;
        EXPECT_TRUE(paths::RefusalText(*read.refusal).starts_with(expected))
            << paths::RefusalText(*read.refusal);
        EXPECT_NE(paths::RefusalText(*read.refusal).find("(chmod go-w '" + library + "')"),
                  std::string::npos);
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(ran) << "the library's code ran";
        EXPECT_TRUE(paths::WhyNotLoaded(loaded).starts_with(expected))
            << paths::WhyNotLoaded(loaded);
    }
}

// On a system that lets any user give any file a second name, a second name of the user's
// private file in a folder whose group may add names is refused only where that group holds
// another user: in a folder of a group of its owner's alone, no one else could have given it.
TEST(GroupOfOwner, ASecondNameIsRefusedOnlyWhereTheFoldersGroupHoldsAnotherUser) {
    KALV_REQUIRE_ROOT("only root can give a folder another user's group");
    const test::ScratchGroup listingNobody({"nobody"});
    KALV_REQUIRE_SCRATCH_GROUP(listingNobody);
    const struct HardLinksUnprotected {
        HardLinksUnprotected() { paths::AssumeHardLinksUnprotected(true); }
        ~HardLinksUnprotected() { paths::AssumeHardLinksUnprotected(false); }
    } unprotected;
    const struct {
        const char* what;
        gid_t group;  // of the folder, 2775 root's
        bool refused;
    } cases[] = {
        {"root's own group", 0, false},
        {"nobody's own group", kNogroup, true},
        {"a group that lists nobody", listingNobody.id(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const std::string folder = dir.file("folder");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
        const std::string secret = dir.file("secret");
        test::writeFile(secret, "private");
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const std::string name = folder + "/report.res";
        ASSERT_EQ(::link(secret.c_str(), name.c_str()), 0);

        const paths::Opened opened = paths::OpenForWriting(name, O_WRONLY, false, 0);
        EXPECT_EQ(bool(opened.refusal), c.refused);
        if (opened.refusal) {
            EXPECT_TRUE(paths::RefusalText(*opened.refusal)
                            .starts_with('"' + name + "\" is one of 2 names of a file"))
                << paths::RefusalText(*opened.refusal);
        } else {
            EXPECT_TRUE(opened.ok()) << opened.error;
        }
    }
}

}  // namespace
}  // namespace kalv::group_of_owner_tests
