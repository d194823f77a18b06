// Whether a group holds no one but a given owner, as the user database tells: the owner is in it,
// no other user has it as their own group, no list of its members names anyone else, and the
// database knows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kalv/platform/other_writers.h"
#include "other_user.h"
#include "scratch_group.h"
#include "temp_dir.h"
#include "user_database_of_its_own.h"

namespace kalv::group_members_tests {
namespace {

constexpr gid_t kNogroup = 65534;  // nobody's own group, and that of Debian's _apt too

TEST(GroupMembers, AGroupHoldsOnlyItsOwnerWhereNoOneElseHasItOrIsListed) {
    KALV_REQUIRE_ROOT("only root can make a group");
    const test::ScratchGroup listingNobody({"nobody"});
    const test::ScratchGroup listingNone({});
    KALV_REQUIRE_SCRATCH_GROUP(listingNobody);
    KALV_REQUIRE_SCRATCH_GROUP(listingNone);
    const test::ScratchGroup listingRootAndAStranger({"root"});
    KALV_REQUIRE_SCRATCH_GROUP(listingRootAndAStranger);
    ASSERT_TRUE(listingRootAndAStranger.listUnknownName("kalvgone" + std::to_string(::getpid())));
    const struct Case {
        const char* what;
        std::function<gid_t()> group;
        uid_t owner;
        bool holdsOnly;
    } cases[] = {
        {"root's own group, for root", [] { return gid_t(0); }, 0, true},
        {"a group that lists only nobody, for nobody", [&] { return listingNobody.id(); },
         test::kNobody, true},
        {"a group no one has or is listed in, for root", [&] { return listingNone.id(); }, 0,
         false},
        {"a group that lists nobody, for root", [&] { return listingNobody.id(); }, 0, false},
        {"nobody's own group, for root", [] { return kNogroup; }, 0, false},
        {"nobody's own group, which sync and _apt have too, for nobody", [] { return kNogroup; },
         test::kNobody, false},
        {"root's own group, for nobody", [] { return gid_t(0); }, test::kNobody, false},
        {"a group that lists root and a name the user database knows as no user's, for root",
         [&] { return listingRootAndAStranger.id(); }, 0, false},
        {"a group the user database does not know", [] { return test::UnknownGroupId(); }, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paths::GroupHoldsOnly(c.group(), c.owner), c.holdsOnly);
    }
}

// The user database each case adds its lines to: root and nobody with their own groups, and
// another user, kalvmate, with a group of their own.
constexpr const char* kPasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
    "kalvmate:x:4002:4002::/nonexistent:/usr/sbin/nologin\n";
constexpr const char* kGroup = "root:x:0:\nnogroup:x:65534:\nkalvmate:x:4002:\n";
constexpr const char* kGshadow = "root:*::\nnogroup:*::\nkalvmate:!::\n";
constexpr const char* kListed = "passwd: files\ngroup: files\n";
constexpr const char* kUnlisted = "passwd: files sss\ngroup: files sss\n";

// A user of the case's own, 4001, and a group that lists root.
constexpr const char* kSelf = "kalvself:x:4001:4001::/nonexistent:/usr/sbin/nologin\n";
constexpr const char* kListingRoot = "kalvlisted:x:3999001:root\n";

struct DatabaseCase {
    const char* what;
    std::string passwdLines, groupLines, gshadowLines;
    const char* nsswitch;
    uid_t owner;
    gid_t group;
    std::string said;  // who else may write the owner's 0664 file of the group
};

// Who else may write a file of `owner`'s whose group may write it, in the case's database.
std::optional<std::string> othersIn(const DatabaseCase& c, const std::string& file) {
    const test::UserDatabase database{kPasswd + c.passwdLines, kGroup + c.groupLines,
                                      kGshadow + c.gshadowLines, c.nsswitch};
    return test::inUserDatabase(database, [&] {
        test::writeFile(file, "");
        struct stat st {};
        const int fd = ::open(file.c_str(), O_PATH | O_CLOEXEC);
        if (::chown(file.c_str(), c.owner, c.group) != 0 || ::chmod(file.c_str(), 0664) != 0 ||
            fd < 0 || ::fstat(fd, &st) != 0)
            return std::string("the file could not be made");
        const std::string said = paths::OtherWritersWords(paths::OtherWritersOf(fd, st), c.group);
        ::close(fd);
        return said;
    });
}

void expectOthers(const DatabaseCase* cases, std::size_t count) {
    const test::TempDir dir;
    for (std::size_t at = 0; at < count; ++at) {
        const DatabaseCase& c = cases[at];
        SCOPED_TRACE(c.what);
        const std::optional<std::string> said = othersIn(c, dir.file(std::to_string(at)));
        ASSERT_TRUE(said) << "the case's user database could not be had";
        EXPECT_EQ(*said, c.said);
    }
}

std::string holdsOthers(const char* name) {
    return "its group \"" + std::string(name) + "\", which holds other users than its owner";
}

// A group counts as its owner's alone only where the user database shows the owner in it and
// no one else, in every entry of its number and name and in the group shadow file; and only
// where the database can be listed may it be another than the owner's own group of the owner's
// name, since a database that cannot be listed may hide users whose own group it is.
TEST(GroupMembers, AGroupIsItsOwnersAloneOnlyWhereTheUserDatabaseShowsNoOneElseInIt) {
    KALV_REQUIRE_ROOT("only root can bind a user database of its own");
    const std::string withoutOwner =
        "its group \"kalvempty\", which the user database does not show its owner in, so who "
        "else is given it cannot be told";
    const std::string shared =
        "its group \"kalvlisted\", whose number or name another entry of the group database has "
        "too, so who is in it cannot be told";
    const auto unlisted = [](const char* name) {
        return "its group \"" + std::string(name) +
               "\", which is not its owner's own group of the owner's name, and the user "
               "database cannot be listed, so who else is in it cannot be told";
    };
    const DatabaseCase cases[] = {
        {"root's own group", "", "", "", kListed, 0, 0, "no one"},
        {"a group that lists only root", "", kListingRoot, "", kListed, 0, 3999001, "no one"},
        {"a group that lists root and kalvmate", "", "kalvlisted:x:3999001:root,kalvmate\n", "",
         kListed, 0, 3999001, holdsOthers("kalvlisted")},
        {"another user's own group, which lists only root",
         "kalvpal:x:4003:3999004::/nonexistent:/usr/sbin/nologin\n", "kalvpals:x:3999004:root\n",
         "", kListed, 0, 3999004, holdsOthers("kalvpals")},
        {"a group that lists no one and is no one's own", "", "kalvempty:x:3999002:\n", "", kListed,
         0, 3999002, withoutOwner},
        {"a group that lists root, and a second group of its number (groupadd -o)", "",
         std::string(kListingRoot) + "kalvtwin:x:3999001:\n", "", kListed, 0, 3999001, shared},
        {"a group that lists root, and a group of its name with another number", "",
         std::string(kListingRoot) + "kalvlisted:x:3999003:\n", "", kListed, 0, 3999001, shared},
        {"a group that lists root, and a second line of it that lists kalvmate", "",
         std::string(kListingRoot) + "kalvlisted:x:3999001:kalvmate\n", "", kListed, 0, 3999001,
         holdsOthers("kalvlisted")},
        {"a group that lists root, and a second line of it that lists root too", "",
         std::string(kListingRoot) + kListingRoot, "", kListed, 0, 3999001, "no one"},
        {"a group that lists root, and kalvmate as a member in the group shadow file", "",
         kListingRoot, "kalvlisted:!::root,kalvmate\n", kListed, 0, 3999001,
         holdsOthers("kalvlisted")},
        {"a group that lists root, and kalvmate as an administrator in the group shadow file", "",
         kListingRoot, "kalvlisted:!:kalvmate:root\n", kListed, 0, 3999001,
         holdsOthers("kalvlisted")},
        {"a group that lists root, and root alone in the group shadow file", "", kListingRoot,
         "kalvlisted:!:root:root\n", kListed, 0, 3999001, "no one"},
        {"root's own group, in a database that cannot be listed", "", "", "", kUnlisted, 0, 0,
         "no one"},
        {"a user's own group of their name, in a database that cannot be listed", kSelf,
         "kalvself:x:4001:\n", "", kUnlisted, 4001, 4001, "no one"},
        {"a user's own group of their name that lists them, in a database that cannot be listed",
         kSelf, "kalvself:x:4001:kalvself\n", "", kUnlisted, 4001, 4001, "no one"},
        {"a user's own group of their name that lists kalvmate, in a database that cannot be "
         "listed",
         kSelf, "kalvself:x:4001:kalvmate\n", "", kUnlisted, 4001, 4001, holdsOthers("kalvself")},
        {"a user's own group of another name, in a database that cannot be listed", kSelf,
         "kalvstaff:x:4001:\n", "", kUnlisted, 4001, 4001, unlisted("kalvstaff")},
        {"a user's own group of another name, in a database that can be listed", kSelf,
         "kalvstaff:x:4001:\n", "", kListed, 4001, 4001, "no one"},
        {"a group that lists only root, in a database that cannot be listed", "", kListingRoot, "",
         kUnlisted, 0, 3999001, unlisted("kalvlisted")},
    };
    expectOthers(cases, std::size(cases));
}

// Whether the user database can be listed, as the sources /etc/nsswitch.conf names for users
// and groups tell: a group that lists only its owner, and is not the owner's own, counts as the
// owner's alone only where both can.
TEST(GroupMembers, TheSourcesOfUsersAndGroupsTellWhetherTheUserDatabaseCanBeListed) {
    KALV_REQUIRE_ROOT("only root can bind a user database of its own");
    const std::string cannot =
        "its group \"kalvlisted\", which is not its owner's own group of the owner's name, and "
        "the user database cannot be listed, so who else is in it cannot be told";
    const struct {
        const char* nsswitch;
        bool listed;
    } sources[] = {
        {"passwd: files\ngroup: files\n", true},
        {"passwd:\tfiles systemd\ngroup:\tfiles systemd\t# and the users systemd makes\n", true},
        {"passwd: compat\ngroup: compat\n", true},
        {"passwd: db files\ngroup: db files\n", true},
        {"passwd: files [NOTFOUND=return] nis\ngroup: files nis\n", true},
        {"# no line for users and groups: files\nhosts: files dns\n", true},
        {"", true},
        {"passwd: files sss\ngroup: files\n", false},
        {"passwd: files\ngroup: files sss\n", false},
        {"passwd: sss files\ngroup: sss files\n", false},
        {"passwd: files ldap\ngroup: files ldap\n", false},
        {"passwd: files winbind\ngroup: files winbind\n", false},
        {"passwd: files [ NOTFOUND=return ] extrausers\ngroup: files\n", false},
        {"passwd: compat\npasswd_compat: sss\ngroup: compat\n", false},
        {"passwd: files\ngroup: compat\ngroup_compat: ldap\n", false},
        {"passwd: files\ngroup: files\npasswd: files sss\n", false},
    };
    std::vector<DatabaseCase> cases;
    for (const auto& s : sources)
        cases.push_back({s.nsswitch, "", kListingRoot, "", s.nsswitch, 0, 3999001,
                         s.listed ? "no one" : cannot});
    expectOthers(cases.data(), cases.size());
}

}  // namespace
}  // namespace kalv::group_members_tests
