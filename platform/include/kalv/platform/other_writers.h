// Who but its owner may write a file or folder, as its modes say and the user database tells who
// is in its group. Debian and Ubuntu give every user a group of their own, and many users work
// under umask 002: every file such a user makes is then group-writable, yet the group holds no
// one but the user, so no one else may write it. A group counts as its owner's alone only where
// the user database shows the owner in it and no one else (as Debian's OpenSSH and pam_umask's
// usergroups test hold it); any other group, an access list (whose group bits are its mask, and
// whose named users may write), and write by everyone let others write.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace kalv::paths {

// The rights to write that a file or folder the system makes for itself never has, whatever the
// umask and whatever the file it replaces had: its group's and everyone's.
inline constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// Who the user database puts in the group: those whose own group it is and those the lists of
// members of its entries name. `known` is false where the database does not know the group (then
// only those whose own group it is are found); `unknownNames` where a list names one it knows no
// user of.
struct GroupMembers {
    bool known = false;
    bool unknownNames = false;
    std::vector<uid_t> users;
};
GroupMembers MembersOfGroup(gid_t group);

// Whether the group holds no one but `owner`, as the user database shows it: the owner has it as
// their own group or is named in a list of its members; no list of its entries, nor the group
// shadow file where it can be read, names anyone else; no other entry has its number or its name;
// no other user has it as their own group. Only a database that can be listed shows the last
// two: where it cannot, only the owner's own group that bears the owner's name counts.
bool GroupHoldsOnly(gid_t group, uid_t owner);

// Who besides its owner may write what `st` is the status of (add names to it, for a folder),
// open as `fd` (opened as a path only will do).
enum class OtherWriters {
    None,               // no one: no write for others, or its group holds only its owner
    Everyone,           // its mode lets everyone write
    Group,              // its group may write and holds other users
    UnknownGroup,       // its group may write and the user database does not know it
    GroupWithoutOwner,  // its group may write and the user database does not show its owner in it
    SharedGroup,        // its group may write and another entry has its number or its name
    UnlistedGroup,      // its group may write, is not the owner's own group of the owner's name,
                        // and the user database cannot be listed
    AccessList,         // an access list names who may write besides the owner and group
};
OtherWriters OtherWritersOf(int fd, const struct stat& st);

// Who the others are, in words: "everyone", "its group \"staff\", which holds other users", ...
std::string OtherWritersWords(OtherWriters writers, gid_t group);

}  // namespace kalv::paths
