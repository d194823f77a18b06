// What the user database records of a group, every way it records it: the group database may
// hold several entries of one number or one name (groupadd -o, a line written twice), each with a
// list of members; the group shadow file lists more members and the group's administrators; and
// users have it as their own group. Only a database that can be listed shows all of them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kalv::paths {

struct GroupRecord {
    bool known = false;                // an entry bears its number
    bool shared = false;               // its entries bear two names, or another number one of them
    std::vector<std::string> names;    // of the entries of its number, each once
    std::vector<std::string> members;  // the member lists of those entries name
    std::vector<std::string> shadowListed;  // the group shadow file names, where it can be read
    std::vector<uid_t> ownUsers;            // whose own group it is, as far as a walk shows
};
GroupRecord RecordOfGroup(gid_t group);

// The user's number, name and own group; none where the user database knows no such user.
struct UserEntry {
    uid_t id;
    std::string name;
    gid_t group;
};
std::optional<UserEntry> UserOf(uid_t user);

// The user the database knows by the name; none where it knows no such user.
std::optional<uid_t> UserNamed(const char* name);

// Whether a walk of the user database sees every user and group, as the sources
// /etc/nsswitch.conf names for them tell.
bool UserDatabaseListable();

}  // namespace kalv::paths
