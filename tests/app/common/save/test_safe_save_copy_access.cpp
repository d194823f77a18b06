// A colleague's save of the owner's file, in a shared folder, is killed before it ends: on the
// test's disk, each user may do with the copy of the old contents it leaves what that user could
// do with the file, reading and writing, and no more; on ramfs, which keeps no access control
// lists, no one may do more, and only those the table names may do less. Each user's access is
// tried by opening the file, then the copy, as that user, whom the user database lists in the
// groups the user has; and as a member of the copy's group whom it does not list, who gets no
// more from the copy than from the file, whatever other groups that member is in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../child_process.h"
#include "common/save/safe_save.h"
#include "copy_access_cases.h"
#include "mounted_file_system.h"
#include "save_fixtures.h"

using namespace kalv::app;
using kalv::test::FileSystem;
using kalv::test::Identity;
using kalv::test::q;
using kalv::test::readFile;
using kalv::test::writeFile;

namespace {

using namespace kalv::test::copy_people;

bool among(const std::vector<Person>& people, Person p) {
    return std::find(people.begin(), people.end(), p) != people.end();
}

// A user the user database does not know.
std::optional<uid_t> unknownUser() {
    for (uid_t user = 60999; user > 50000; --user)
        if (!::getpwuid(user)) return user;
    return std::nullopt;
}

// What is wrong with what the copy gives a member of its group whom the user database does not
// list, so that who else is in that group, and which other groups that member is in, cannot be
// known: with no other group, or with any of the groups the file names, the copy lets that
// member read or write only what the file did (as the system judges it, the mask of the copy's
// list included).
std::string unlistedMembersGetNoMore(const std::string& file, const std::string& copy,
                                     const AccessCase& c, const Project& project) {
    struct stat made {};
    const std::optional<uid_t> user = unknownUser();
    if (::stat(copy.c_str(), &made) != 0 || !user) return "no unlisted member can be tried\n";
    std::vector<gid_t> named{project.group};
    for (const Named& n : c.named)
        if (n.ownGroup) named.push_back(project.people[n.person].group);
    std::string wrong;
    for (unsigned chosen = 0; chosen < 1u << named.size(); ++chosen) {
        Identity member{*user, made.st_gid, {}};
        std::string groups;
        for (std::size_t k = 0; k < named.size(); ++k) {
            if (!(chosen >> k & 1)) continue;
            member.otherGroups.push_back(named[k]);
            groups += ' ' + std::to_string(named[k]);
        }
        const std::string who = "a member of the copy's group whom no one lists, in " +
                                (groups.empty() ? "no other group" : "groups" + groups);
        for (const auto& [flags, what] : {std::pair{O_RDONLY, " reads"}, {O_WRONLY, " writes"}}) {
            const int onFile = opensAs(member, file, flags), onCopy = opensAs(member, copy, flags);
            if (onFile > 1 || onCopy > 1) return who + " cannot be tried\n";
            if (onCopy == 0 && onFile != 0) wrong += who + what + " the copy and not the file\n";
        }
    }
    return wrong;
}

// What is wrong with the copy a killed save of the case's file leaves in `folder`.
std::string copyAccess(const std::string& folder, const AccessCase& c, const Project& project,
                       bool lists) {
    const auto& people = project.people;
    if (::mkdir(folder.c_str(), 0777) != 0 || ::chmod(folder.c_str(), 0777) != 0)
        return "no shared folder\n";
    const std::string file = folder + "/data.kvl";
    const std::string old = "old contents";
    writeFile(file, old);
    if (std::string why = giveAccess(file, c, project); !why.empty()) return why;
    if (c.folderListLetsStrangerIn) {
        const std::string list = strangerLetInList(project);
        if (::setxattr(folder.c_str(), "system.posix_acl_default", list.data(), list.size(), 0))
            return "the folder cannot be given its default list\n";
    }

    // Who could read and who could write the file, tried as each user.
    std::array<int, kPeople.size()> couldRead{}, couldWrite{};
    for (const Person p : kPeople) {
        couldRead[p] = opensAs(people[p], file, O_RDONLY);
        couldWrite[p] = opensAs(people[p], file, O_WRONLY);
        if (couldRead[p] > 1 || couldWrite[p] > 1)
            return std::string(kPersonNames[p]) + " cannot be tried\n";
    }
    const Identity* saver = c.saver == Saver::Root ? nullptr : &people[Colleague];
    if (saver && opensAs(*saver, file, O_RDWR) != 0) return "the colleague may not save\n";
    if (kalv::test::saveKilledPartway(file, saver) != -1) return "the save was not killed\n";
    if (readFile(file) == old) return "the save was killed before it wrote\n";
    const std::string copy = WholeCopyOfOldContents(q(file)).toStdString();
    if (copy.empty()) return "the killed save left no copy\n";
    std::string wrong;
    if (std::filesystem::path(copy).parent_path() != folder) wrong += "the copy is elsewhere\n";
    if (readFile(copy) != old) wrong += "the copy is not the old contents\n";

    for (const Person p : kPeople) {
        if (saver && p == Colleague) continue;  // the copy is the colleague's
        const std::string who = kPersonNames[p];
        const int reads = opensAs(people[p], copy, O_RDONLY);
        const int writes = opensAs(people[p], copy, O_WRONLY);
        const bool lessRead = !lists && among(c.listlessNotRead, p);
        const bool lessWritten = !lists && among(c.listlessNotWritten, p);
        if (reads != (lessRead ? 1 : couldRead[p]))
            wrong += who + (reads == 0 ? " reads" : " may not read") + " the copy\n";
        if (writes != (lessWritten ? 1 : couldWrite[p]))
            wrong += who + (writes == 0 ? " writes" : " may not write") + " the copy\n";
        if ((lessRead && couldRead[p] != 0) || (lessWritten && couldWrite[p] != 0))
            wrong += "the table says " + who + " loses what the file did not give\n";
    }
    return wrong + unlistedMembersGetNoMore(file, copy, c, project);
}

class SafeSaveCopyAccess : public ::testing::TestWithParam<std::tuple<FileSystem, AccessCase>> {};

TEST_P(SafeSaveCopyAccess, EachUserDoesWithTheCopyWhatTheFileLetThemDo) {
    KALV_REQUIRE_ROOT("only root can play the owner, a colleague and the others");
    const FileSystem kind = std::get<0>(GetParam());
    const AccessCase& c = std::get<1>(GetParam());
    const std::optional<Project> found = findProject(c.colleagueInGroup);
    if (!found) GTEST_SKIP() << "the system lacks a user or the group \"users\"";
    const Project project = peopleOf(c, *found);
    const auto run = kalv::test::onMounted(kind, 0, 0, [&](const std::string& at) {
        const ProjectGroupsListed listed(project, at + "/group");
        if (!listed.failure.empty()) return listed.failure;
        return copyAccess(at + "/shared", c, project, kind != FileSystem::Ramfs);
    });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// The cases a disk without lists can hold: those of a mode alone.
std::vector<AccessCase> listlessCases() {
    std::vector<AccessCase> cases;
    for (const AccessCase& c : kAccessCases)
        if (!c.hasList() && !c.folderListLetsStrangerIn) cases.push_back(c);
    return cases;
}

std::string nameOfCase(const ::testing::TestParamInfo<std::tuple<FileSystem, AccessCase>>& info) {
    return std::string(nameOf(std::get<FileSystem>(info.param))) + "_" +
           std::get<AccessCase>(info.param).what;
}

INSTANTIATE_TEST_SUITE_P(Lists, SafeSaveCopyAccess,
                         ::testing::Combine(::testing::Values(FileSystem::TestDisk),
                                            ::testing::ValuesIn(kAccessCases)),
                         nameOfCase);
INSTANTIATE_TEST_SUITE_P(NoLists, SafeSaveCopyAccess,
                         ::testing::Combine(::testing::Values(FileSystem::Ramfs),
                                            ::testing::ValuesIn(listlessCases())),
                         nameOfCase);

}  // namespace
