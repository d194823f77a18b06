#include "kalv/platform/other_writers.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "group_record.h"

namespace kalv::paths {

namespace {

// Whether the entry open as `fd` has an access list beyond its mode: the system keeps one only
// where it names more than the owner, the group and everyone. Where that cannot be told, it is
// taken to have one.
bool hasAccessList(int fd) {
    // A descriptor opened as a path only is read through the process's view of its descriptors.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::getxattr(self.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 ||
        (errno == ENOENT && ::fgetxattr(fd, "system.posix_acl_access", nullptr, 0) >= 0))
        return true;
    return errno != ENODATA && errno != ENOTSUP;
}

// Who besides `owner` the group may hold, as the user database shows it: no one (None) only
// where the owner is in it, as their own group or named in a list of its members, no one else
// is, and it is one group, under one number and one name. A group that lists no one and is no
// one's own is given to users outside the database (by the programs that run them, as a service
// manager does), or to no user at all. Where the database cannot be listed, users whose own
// group it is and entries of its number may be hidden: then only the owner's own group that bears
// the owner's name counts as theirs alone, as a machine that gives every user a group of their
// own makes it.
OtherWriters groupWriters(gid_t group, uid_t owner) {
    const GroupRecord record = RecordOfGroup(group);
    if (!record.known) return OtherWriters::UnknownGroup;
    if (record.shared) return OtherWriters::SharedGroup;
    const auto namesOnlyOwner = [owner](const std::vector<std::string>& names) {
        return std::all_of(names.begin(), names.end(), [owner](const std::string& name) {
            const std::optional<uid_t> user = UserNamed(name.c_str());
            return user && *user == owner;
        });
    };
    if (!namesOnlyOwner(record.members) || !namesOnlyOwner(record.shadowListed) ||
        std::any_of(record.ownUsers.begin(), record.ownUsers.end(),
                    [owner](uid_t user) { return user != owner; }))
        return OtherWriters::Group;
    const std::optional<UserEntry> ownersEntry = UserOf(owner);
    const bool ownersOwn = ownersEntry && ownersEntry->group == group;
    if (!ownersOwn && record.members.empty()) return OtherWriters::GroupWithoutOwner;
    if (!UserDatabaseListable() && !(ownersOwn && record.names.front() == ownersEntry->name))
        return OtherWriters::UnlistedGroup;
    return OtherWriters::None;
}

}  // namespace

GroupMembers MembersOfGroup(gid_t group) {
    const GroupRecord record = RecordOfGroup(group);
    GroupMembers members{record.known, false, record.ownUsers};
    for (const std::string& name : record.members) {
        if (const auto user = UserNamed(name.c_str()))
            members.users.push_back(*user);
        else
            members.unknownNames = true;
    }
    std::sort(members.users.begin(), members.users.end());
    members.users.erase(std::unique(members.users.begin(), members.users.end()),
                        members.users.end());
    return members;
}

bool GroupHoldsOnly(gid_t group, uid_t owner) {
    return groupWriters(group, owner) == OtherWriters::None;
}

OtherWriters OtherWritersOf(int fd, const struct stat& st) {
    if (st.st_mode & S_IWOTH) return OtherWriters::Everyone;
    if (!(st.st_mode & S_IWGRP)) return OtherWriters::None;
    // With an access list the group's bits are the most any user it names may do.
    if (hasAccessList(fd)) return OtherWriters::AccessList;
    return groupWriters(st.st_gid, st.st_uid);
}

std::string OtherWritersWords(OtherWriters writers, gid_t group) {
    const GroupRecord record = RecordOfGroup(group);
    const std::string named = record.names.empty() ? "its group " + std::to_string(group)
                                                   : "its group \"" + record.names.front() + '"';
    switch (writers) {
        case OtherWriters::None:
            return "no one";
        case OtherWriters::Everyone:
            return "everyone";
        case OtherWriters::Group:
            return named + ", which holds other users than its owner";
        case OtherWriters::UnknownGroup:
            return named +
                   ", which the user database does not know, so who is in it cannot be told";
        case OtherWriters::GroupWithoutOwner:
            return named +
                   ", which the user database does not show its owner in, so who else is given "
                   "it cannot be told";
        case OtherWriters::SharedGroup:
            return named +
                   ", whose number or name another entry of the group database has too, so who "
                   "is in it cannot be told";
        case OtherWriters::UnlistedGroup:
            return named +
                   ", which is not its owner's own group of the owner's name, and the user "
                   "database cannot be listed, so who else is in it cannot be told";
        case OtherWriters::AccessList:
            return "the users and groups its access list names";
    }
    return {};
}

}  // namespace kalv::paths
