// The people of a shared project folder, for the tests of who reads and writes a copy that a
// colleague's save of the owner's file left: users and groups every system has, each person
// given the groups the case needs when the test takes their identity, and listed in them where
// the user database is to say so too.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../child_process.h"
#include "save_fixtures.h"
#include "user_database_lock.h"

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

// The system's group file with each person listed in the groups the project gives them, and in
// no other.
inline std::string groupFileOf(const Project& project) {
    std::array<std::string, kPeople.size()> names;
    for (const Person p : kPeople)
        if (const passwd* user = ::getpwuid(project.people[p].user)) names[p] = user->pw_name;
    std::ifstream system("/etc/group");
    std::string file;
    for (std::string line; std::getline(system, line);) {
        // name:password:id:members
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ':');) fields.push_back(field);
        if (fields.size() < 3) {
            file += line + '\n';
            continue;
        }
        std::vector<std::string> members;
        std::istringstream listed(fields.size() > 3 ? fields[3] : "");
        for (std::string name; std::getline(listed, name, ',');)
            if (std::find(names.begin(), names.end(), name) == names.end()) members.push_back(name);
        const gid_t id = gid_t(std::stoul(fields[2]));
        for (const Person p : kPeople) {
            const std::vector<gid_t>& in = project.people[p].otherGroups;
            if (std::find(in.begin(), in.end(), id) != in.end()) members.push_back(names[p]);
        }
        std::string memberList;
        for (const std::string& name : members)
            memberList += (memberList.empty() ? "" : ",") + name;
        file += fields[0] + ':' + fields[1] + ':' + fields[2] + ':' + memberList + '\n';
    }
    return file;
}

// Where the user database does not put each person in exactly the groups the project gives
// them: who, or empty.
inline std::string groupsNotAsListed(const Project& project) {
    std::string wrong;
    for (const Person p : kPeople) {
        const kalv::test::Identity& who = project.people[p];
        std::vector<gid_t> expected = who.otherGroups, listed(256);
        expected.push_back(who.group);
        const passwd* user = ::getpwuid(who.user);
        int count = int(listed.size());
        if (user && ::getgrouplist(user->pw_name, who.group, listed.data(), &count) >= 0)
            listed.resize(std::size_t(count));
        for (auto* groups : {&expected, &listed}) {
            std::sort(groups->begin(), groups->end());
            groups->erase(std::unique(groups->begin(), groups->end()), groups->end());
        }
        if (expected != listed)
            wrong +=
                std::string("the user database puts ") + kPersonNames[p] + " in other groups\n";
    }
    return wrong;
}

// For its scope, the user database of the calling thread lists the people in the groups the
// project gives them: a group file written at `path` is mounted over /etc/group in a mount
// namespace of the thread's own, which it leaves at the end. The C library reads the file anew
// at each look-up, so the groups the code reads a user to be in are those a process of the
// user has. `failure` says why it could not be done, or is empty. No test changes the user
// database meanwhile, which would drop the file's binding.
class ProjectGroupsListed {
  public:
    ProjectGroupsListed(const Project& project, const std::string& path)
        : steady_(kalv::test::UserDatabaseLock::Reading) {
        std::ofstream(path) << groupFileOf(project);
        namespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        folder_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (::chmod(path.c_str(), 0644) != 0 || namespace_ < 0 || folder_ < 0 ||
            ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(path.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
            failure = std::string("the people cannot be listed in their groups: ") +
                      std::strerror(errno) + '\n';
            return;
        }
        failure = groupsNotAsListed(project);
    }
    ~ProjectGroupsListed() {
        // Back in the thread's own mount namespace, which puts it in its root folder.
        if (namespace_ >= 0 && ::setns(namespace_, CLONE_NEWNS) == 0 && folder_ >= 0) {
            [[maybe_unused]] const int back = ::fchdir(folder_);
        }
        if (namespace_ >= 0) ::close(namespace_);
        if (folder_ >= 0) ::close(folder_);
    }
    ProjectGroupsListed(const ProjectGroupsListed&) = delete;
    ProjectGroupsListed& operator=(const ProjectGroupsListed&) = delete;

    std::string failure;

  private:
    kalv::test::UserDatabaseLock steady_;
    int namespace_ = -1, folder_ = -1;
};

}  // namespace kalv::test::copy_people
