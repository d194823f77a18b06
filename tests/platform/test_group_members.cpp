// Whether a group holds no one but a given owner, as the user database tells: no other user has it
// as their own group, its list of members names no one else, and the database knows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kalv/platform/other_writers.h"
#include "other_user.h"
#include "scratch_group.h"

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
        {"a group no one has or is listed in, for root", [&] { return listingNone.id(); }, 0, true},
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

}  // namespace
}  // namespace kalv::group_members_tests
