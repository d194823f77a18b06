// The people of a shared project folder, for the tests of who reads and writes a copy that a
// colleague's save of the owner's file left: users and groups every system has, each person
// given the groups the case needs when the test takes their identity.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "../child_process.h"
#include "save_fixtures.h"

namespace kalv::test::copy_people {

// The people of a shared project folder. The owner, the colleague who saves and a member share
// the project's group (the colleague not always); a third user and a stranger do not. One more
// user is in the project's group and in the colleague's own group, which the copy has where the
// colleague is not in the project's.
enum Person { Owner, Colleague, Member, Third, Stranger, InBoth };
constexpr std::array kPeople{Owner, Colleague, Member, Third, Stranger, InBoth};
constexpr const char* kPersonNames[] = {
    "the owner",    "the colleague", "a member of the group",
    "a third user", "a stranger",    "a member of the group and of the colleague's group"};

// The users and the project's group: users and groups every system has.
struct Project {
    gid_t group;
    std::array<kalv::test::Identity, kPeople.size()> people;
};

inline std::optional<kalv::test::Identity> userNamed(const char* name,
                                                     std::vector<gid_t> otherGroups) {
    const passwd* user = ::getpwnam(name);
    if (!user) return std::nullopt;
    return kalv::test::Identity{user->pw_uid, user->pw_gid, std::move(otherGroups)};
}

// The colleague's membership of the project's group is as the user database has it (the group
// is the colleague's own where the colleague is in it): File Open offers a copy only of a user
// whom the database lets write the file.
inline std::optional<Project> findProject(bool colleagueInGroup) {
    const group* shared = ::getgrnam("users");
    const passwd* colleague = ::getpwnam("bin");
    if (!shared || !colleague) return std::nullopt;
    // Kept: the next look-up overwrites what the user database returned.
    const gid_t colleaguesGroup = colleague->pw_gid;
    const gid_t g = colleagueInGroup ? colleaguesGroup : shared->gr_gid;
    const std::optional<kalv::test::Identity> people[] = {
        userNamed("daemon", {g}), userNamed("bin", {}),    userNamed("sys", {g}),
        userNamed("games", {}),   userNamed("nobody", {}), userNamed("lp", {g, colleaguesGroup})};
    Project project{g, {}};
    for (const Person p : kPeople) {
        if (!people[p]) return std::nullopt;
        project.people[p] = *people[p];
    }
    return project;
}

// 0 when the user may open the file with the flags, 1 when refused, else what went wrong.
inline int opensAs(const kalv::test::Identity& who, const std::string& path, int flags) {
    return kalv::test::runInChild([&] {
        if (!kalv::test::become(who)) return 250;
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return errno == EACCES ? 1 : 2;
        ::close(fd);
        return 0;
    });
}

}  // namespace kalv::test::copy_people
