// Files that the people of a shared project folder may read and write as a mode or an access
// list says (named users and groups, a mask that limits them, an owner outside the file's
// group, a user in several groups): one table for the tests of who reads and writes the copy a
// colleague's save left, and of whose planted copy File Open offers.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "copy_people.h"
#include "save_fixtures.h"

namespace kalv::test::copy_people {

// Who saves the owner's file.
enum class Saver { Colleague, Root };

// An entry of the file's list that names a person, or the person's own group.
struct Named {
    Person person;
    bool ownGroup;
    std::uint16_t permissions;
};

struct AccessCase {
    const char* what = "";
    mode_t mode = 0;  // with a list, its group bits are those of the list's entry for the group
    std::vector<Named> named = {};
    int mask = -1;  // the list's mask; -1: one that limits none of its entries
    bool colleagueInGroup = true;
    bool ownerInGroup = true;
    Saver saver = Saver::Colleague;
    bool folderListLetsStrangerIn = false;  // the folder's default list
    // Where there are no lists, a mode cannot let in all that the file let in and no one else:
    // who may read, and who may write, the file and not the copy.
    std::vector<Person> listlessNotRead = {}, listlessNotWritten = {};

    bool hasList() const { return !named.empty() || mask >= 0; }
};

inline const AccessCase kAccessCases[] = {
    {.what = "GroupReadsAndWrites", .mode = 0660},
    {.what = "AllRead", .mode = 0664},
    {.what = "OwnerOnlyColleagueListedOutsideTheGroup",
     .mode = 0600,
     .named = {{Colleague, false, 6}},
     .colleagueInGroup = false},
    {.what = "OwnerOnlySavedByRoot", .mode = 0600, .saver = Saver::Root},
    {.what = "ListLetsAThirdUserRead", .mode = 0660, .named = {{Third, false, 4}}},
    {.what = "ListShutsOutAMemberOfTheGroup", .mode = 0664, .named = {{Member, false, 0}}},
    {.what = "FolderDefaultListLetsAStrangerIn", .mode = 0660, .folderListLetsStrangerIn = true},
    // The colleague, outside the file's group, cannot give the copy that group: a member of the
    // file's group must not fall under the copy's bits for others, which let in what the file's
    // bits for the group refused.
    {.what = "GroupMayWriteButNotReadOthersMayBoth",
     .mode = 0626,
     .colleagueInGroup = false,
     .listlessNotRead = {Owner, Third, Stranger}},
    {.what = "OthersMayReadAndWriteTheGroupNot",
     .mode = 0606,
     .colleagueInGroup = false,
     .listlessNotRead = {Owner, Third, Stranger},
     .listlessNotWritten = {Owner, Third, Stranger}},
    // The file's group reads and others may not: the copy's group, the colleague's own, holds
    // members the user database may not list, who were among the others.
    {.what = "TheGroupReadsOthersNotColleagueListed",
     .mode = 0640,
     .named = {{Colleague, false, 6}},
     .colleagueInGroup = false},
    {.what = "OthersMayReadTheGroupNotColleagueListed",
     .mode = 0604,
     .named = {{Colleague, false, 6}},
     .colleagueInGroup = false},
    // The file's list taken as it is would make its entry for the owner stand for the copy's
    // owner, the colleague, and leave the file's owner under the group's entry, which refuses.
    {.what = "OwnerOnlyColleagueListed", .mode = 0600, .named = {{Colleague, false, 6}}},
    // A mask that limits: what a named user, the group and a named group have beyond it is
    // not theirs. The colleague is among the others, whom no mask limits.
    {.what = "MaskLimitsANamedUsersWrite",
     .mode = 0606,
     .named = {{Third, false, 6}},
     .mask = 4,
     .colleagueInGroup = false},
    {.what = "MaskLimitsTheGroupsWrite", .mode = 0666, .mask = 4, .colleagueInGroup = false},
    {.what = "MaskLimitsANamedGroupsWrite",
     .mode = 0606,
     .named = {{InBoth, true, 6}},
     .mask = 4,
     .colleagueInGroup = false},
    {.what = "MaskShutsOutANamedGroup",
     .mode = 0606,
     .named = {{Stranger, true, 4}},
     .mask = 2,
     .colleagueInGroup = false},
    // A user in several groups has what any of them grants.
    {.what = "ANamedGroupGrantsMoreThanTheFilesGroup",
     .mode = 0646,
     .named = {{InBoth, true, 6}},
     .colleagueInGroup = false},
    // The member of both groups has from one the reading, from the other the writing; neither
    // is the member's own group.
    {.what = "TheFilesGroupReadsTheColleaguesGroupWrites",
     .mode = 0640,
     .named = {{Colleague, false, 6}, {Colleague, true, 2}},
     .colleagueInGroup = false},
    {.what = "TheFilesGroupWritesTheColleaguesGroupReads",
     .mode = 0620,
     .named = {{Colleague, false, 6}, {Colleague, true, 4}},
     .colleagueInGroup = false},
    {.what = "OwnerOutsideTheFilesGroup",
     .mode = 0660,
     .ownerInGroup = false,
     .listlessNotRead = {Owner},
     .listlessNotWritten = {Owner}},
    {.what = "OwnerOutsideTheFilesGroupListed",
     .mode = 0660,
     .named = {{Member, false, 4}},
     .ownerInGroup = false},
};

inline void PrintTo(const AccessCase& c, std::ostream* out) { *out << c.what; }

// The people as the case has them: the owner outside the project's group where it says so.
inline Project peopleOf(const AccessCase& c, Project project) {
    if (!c.ownerInGroup) std::erase(project.people[Owner].otherGroups, project.group);
    return project;
}

// The file's access control list: the mode's bits for its owner, group and others, the named
// entries, and the case's mask.
inline std::string listOf(const AccessCase& c, const Project& project) {
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> users, groups;
    std::uint16_t mask = (c.mode >> 3) & 7;
    for (const Named& n : c.named) {
        const Identity& who = project.people[n.person];
        (n.ownGroup ? groups : users)
            .emplace_back(n.ownGroup ? kListGroup : kListUser, n.permissions,
                          n.ownGroup ? who.group : who.user);
        mask |= n.permissions;
    }
    const auto byId = [](const auto& a, const auto& b) { return std::get<2>(a) < std::get<2>(b); };
    std::sort(users.begin(), users.end(), byId);
    std::sort(groups.begin(), groups.end(), byId);
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries{
        {kListOwner, std::uint16_t((c.mode >> 6) & 7), kListNoId}};
    entries.insert(entries.end(), users.begin(), users.end());
    entries.emplace_back(kListOwningGroup, std::uint16_t((c.mode >> 3) & 7), kListNoId);
    entries.insert(entries.end(), groups.begin(), groups.end());
    entries.emplace_back(kListMask, c.mask >= 0 ? std::uint16_t(c.mask) : mask, kListNoId);
    entries.emplace_back(kListOthers, std::uint16_t(c.mode & 7), kListNoId);
    return accessControlList(entries);
}

// A default list for a folder that lets the stranger read and write what is made in it.
inline std::string strangerLetInList(const Project& project) {
    return accessControlList({{kListOwner, 7, kListNoId},
                              {kListUser, 6, project.people[Stranger].user},
                              {kListOwningGroup, 7, kListNoId},
                              {kListMask, 7, kListNoId},
                              {kListOthers, 5, kListNoId}});
}

// Gives the file (already there) the owner, group, mode and list of the case; what went wrong,
// or empty.
inline std::string giveAccess(const std::string& file, const AccessCase& c,
                              const Project& project) {
    if (::chown(file.c_str(), project.people[Owner].user, project.group) != 0 ||
        ::chmod(file.c_str(), c.mode) != 0)
        return "the file cannot be given its owner and mode\n";
    const std::string list = listOf(c, project);
    if (c.hasList() &&
        ::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        return "the file cannot be given its list\n";
    return {};
}

}  // namespace kalv::test::copy_people
