// Who but its owner may write a file or folder, as its modes say and the user database tells who
// is in its group. Debian and Ubuntu give every user a group of their own, and many users work
// under umask 002: every file such a user makes is then group-writable, yet the group holds no
// one but the user, so no one else may write it. A group that holds anyone else, a group the
// user database does not know (who is in it cannot be told), an access list (whose group bits
// are its mask, and whose named users may write), and write by everyone let others write.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace kalv::paths {

// The rights to write that a file or folder the system makes for itself never has, whatever the
// umask and whatever the file it replaces had: its group's and everyone's.
inline constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// Who the user database puts in the group: those whose own group it is and those its list of
// members names. `known` is false where the database does not know the group (then only those
// whose own group it is are found); `unknownNames` where its list names one it knows no user of.
struct GroupMembers {
    bool known = false;
    bool unknownNames = false;
    std::vector<uid_t> users;
};
GroupMembers MembersOfGroup(gid_t group);

// Whether the group holds no one but `owner`: the user database knows it, no other user has it
// as their own group, and its list of members names no one else.
bool GroupHoldsOnly(gid_t group, uid_t owner);

// Who besides its owner may write what `st` is the status of (add names to it, for a folder),
// open as `fd` (opened as a path only will do).
enum class OtherWriters {
    None,          // no one: no write for others, and its group holds only its owner
    Everyone,      // its mode lets everyone write
    Group,         // its group may write and holds other users
    UnknownGroup,  // its group may write and the user database does not know it
    AccessList,    // an access list names who may write besides the owner and group
};
OtherWriters OtherWritersOf(int fd, const struct stat& st);

// Who the others are, in words: "everyone", "its group \"staff\", which holds other users", ...
std::string OtherWritersWords(OtherWriters writers, gid_t group);

}  // namespace kalv::paths
