/*
 * Works out what a file lets each user do, the way the system judges it. `GrantsOfFile` reads the
 * file's access list attribute through its descriptor and passes it to `GrantsOf`. `GrantsOf`
 * decodes that list, or uses the mode bits when there is no list. `PermissionsFor` then applies
 * those grants to one user, using the groups that `GroupsOfUser` gets from the user database.
 */
#include "common/save/file_permissions.h"

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace kalv::app {

namespace {

// The list is a 4-byte version followed by 8-byte entries of tag, permissions and id, copied in
// host byte order, so 44 bytes holds five entries and 43 bytes is refused. Any unknown tag rejects
// the whole list.
std::optional<Grants> grantsOfList(std::string_view list) {
    constexpr std::size_t kEntrySize = 8;
    std::uint32_t version = 0;
    if (list.size() < sizeof version || (list.size() - sizeof version) % kEntrySize != 0)
        return std::nullopt;
    std::memcpy(&version, list.data(), sizeof version);
    if (version != access_list::kVersion) return std::nullopt;
    Grants grants;
    // Starts at 7 so that a list without a mask entry limits nothing.
    std::uint16_t mask = 7;
    for (std::size_t at = sizeof version; at < list.size(); at += kEntrySize) {
        std::uint16_t tag = 0, permissions = 0;
        std::uint32_t id = 0;
        std::memcpy(&tag, list.data() + at, 2);
        std::memcpy(&permissions, list.data() + at + 2, 2);
        std::memcpy(&id, list.data() + at + 4, 4);
        switch (tag) {
            case access_list::kOwner:
                grants.owner = permissions;
                break;
            case access_list::kUser:
                grants.users[id] = permissions;
                break;
            case access_list::kGroupOwner:
                grants.groupOwner = permissions;
                break;
            case access_list::kGroup:
                grants.groups[id] = permissions;
                break;
            case access_list::kMask:
                mask = permissions;
                break;
            case access_list::kOther:
                grants.other = permissions;
                break;
            default:
                return std::nullopt;
        }
    }
    // The mask limits every entry but the owner's and the others'.
    grants.groupOwner &= mask;
    for (auto& [id, permissions] : grants.users) permissions &= mask;
    for (auto& [id, permissions] : grants.groups) permissions &= mask;
    return grants;
}

}  // namespace

// A non-empty list replaces the mode entirely; otherwise mode 0640 gives owner 6, owning group 4
// and others 0.
std::optional<Grants> GrantsOf(mode_t mode, std::string_view list) {
    if (!list.empty()) return grantsOfList(list);
    Grants grants;
    grants.owner = std::uint16_t((mode >> 6) & 7);
    grants.groupOwner = std::uint16_t((mode >> 3) & 7);
    grants.other = std::uint16_t(mode & 7);
    return grants;
}

std::optional<Grants> GrantsOfFile(int fd, const struct stat& st) {
    // The buffer grows fourfold on each ERANGE (1 KiB, 4 KiB, 16 KiB and so on), and the read
    // gives up once a buffer larger than 1 MiB is still too small.
    std::string list(1024, '\0');
    for (;;) {
        const ssize_t n = ::fgetxattr(fd, "system.posix_acl_access", list.data(), list.size());
        if (n >= 0) {
            list.resize(std::size_t(n));
            break;
        }
        // A file system without lists, or a file without one: its mode says it all.
        if (errno == ENODATA || errno == ENOTSUP) {
            list.clear();
            break;
        }
        if (errno != ERANGE || list.size() > (1u << 20)) return std::nullopt;
        list.resize(list.size() * 4);
    }
    return GrantsOf(st.st_mode, list);
}

unsigned PermissionsFor(const Grants& grants, uid_t owner, gid_t group, uid_t user,
                        const std::vector<gid_t>& groups) {
    // The owner gets only the owner entry, even if a group would grant more, and a named user
    // entry takes precedence over every group.
    if (user == owner) return grants.owner;
    if (const auto own = grants.users.find(std::uint32_t(user)); own != grants.users.end())
        return own->second;
    bool inAGroup = false;
    unsigned permissions = 0;
    // Matching groups combine: an owning-group 4 and a named-group 2 give 6. The others' bits
    // apply only when no group matched, even if the matched groups grant nothing.
    for (const gid_t g : groups) {
        if (g == group) {
            inAGroup = true;
            permissions |= grants.groupOwner;
        }
        if (const auto named = grants.groups.find(std::uint32_t(g)); named != grants.groups.end()) {
            inAGroup = true;
            permissions |= named->second;
        }
    }
    return inAGroup ? permissions : grants.other;
}

std::vector<gid_t> GroupsOfUser(uid_t user) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup error or an unknown user gives an empty list.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    std::vector<gid_t> groups(64);
    for (;;) {
        int count = int(groups.size());
        // When the array is too small, getgrouplist fails and sets `count` to the number of groups
        // needed; the array grows to that number, or doubles if that is no larger.
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(std::size_t(count));
            break;
        }
        groups.resize(std::size_t(count) > groups.size() ? std::size_t(count) : groups.size() * 2);
    }
    // getgrouplist puts the user's own group among the others; it leads.
    std::erase(groups, found->pw_gid);
    groups.insert(groups.begin(), found->pw_gid);
    return groups;
}

}  // namespace kalv::app
