// What a file lets whom do, judged as the system judges it: from its mode's bits, or from its
// access control list where it has one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace kalv::app {

// Permission bits as the mode and the list spell them.
inline constexpr unsigned kMayRead = 4;
inline constexpr unsigned kMayWrite = 2;

// The form the system keeps an access list in: a version, then entries of a tag, permissions
// and the user or group the entry names (kNoId for one that names no one).
namespace access_list {
// The extended attribute a file's access list is kept in.
inline constexpr const char* kAttribute = "system.posix_acl_access";
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::uint16_t kOwner = 0x01, kUser = 0x02, kGroupOwner = 0x04, kGroup = 0x08,
                               kMask = 0x10, kOther = 0x20;
inline constexpr std::uint32_t kNoId = 0xFFFFFFFF;
}  // namespace access_list

// What a file grants, entry by entry, with the list's mask already applied to the entries it
// limits.
struct Grants {
    std::uint16_t owner = 0, groupOwner = 0, other = 0;
    std::map<std::uint32_t, std::uint16_t> users, groups;
};

// The grants of a file with the mode and the list (the attribute "system.posix_acl_access" in
// the system's form; empty for a file without one); nullopt when the list is not of that form.
std::optional<Grants> GrantsOf(mode_t mode, std::string_view list);

// The grants of the open file (`st` its status); nullopt when its list cannot be read.
std::optional<Grants> GrantsOfFile(int fd, const struct stat& st);

// The permissions the file (owned by `owner` and `group`, granting `grants`) gives a user other
// than root who is in the groups, each permission judged alone: the owner's entry for the
// owner, a user's own entry, else those of the groups the user is in (any of them granting),
// else the others'.
unsigned PermissionsFor(const Grants& grants, uid_t owner, gid_t group, uid_t user,
                        const std::vector<gid_t>& groups);

// The groups the user database puts the user in, the user's own group first; empty for a user
// it does not know.
std::vector<gid_t> GroupsOfUser(uid_t user);

}  // namespace kalv::app
