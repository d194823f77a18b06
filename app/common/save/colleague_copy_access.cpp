#include "common/save/colleague_copy_access.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace kalv::app {

namespace {

// The tags of an access list's entries and the form the system keeps a list in.
constexpr std::uint16_t kOwnerEntry = 0x01;
constexpr std::uint16_t kUserEntry = 0x02;
constexpr std::uint16_t kGroupOwnerEntry = 0x04;
constexpr std::uint16_t kGroupEntry = 0x08;
constexpr std::uint16_t kMaskEntry = 0x10;
constexpr std::uint16_t kOtherEntry = 0x20;
constexpr std::uint32_t kListVersion = 2;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

// What a file grants, entry by entry, with the mask already applied to the entries it limits.
struct Grants {
    std::uint16_t owner = 0, groupOwner = 0, other = 0;
    std::map<std::uint32_t, std::uint16_t> users, groups;
};

// The grants of a file without a list: its mode's three sets of bits.
Grants grantsOfMode(mode_t mode) {
    Grants grants;
    grants.owner = std::uint16_t((mode >> 6) & 7);
    grants.groupOwner = std::uint16_t((mode >> 3) & 7);
    grants.other = std::uint16_t(mode & 7);
    return grants;
}

// The grants a file's list gives; nullopt when the list is not of the system's form.
std::optional<Grants> grantsOfList(std::string_view list) {
    constexpr std::size_t kEntrySize = 8;
    std::uint32_t version = 0;
    if (list.size() < sizeof version || (list.size() - sizeof version) % kEntrySize != 0)
        return std::nullopt;
    std::memcpy(&version, list.data(), sizeof version);
    if (version != kListVersion) return std::nullopt;
    Grants grants;
    std::uint16_t mask = 7;
    for (std::size_t at = sizeof version; at < list.size(); at += kEntrySize) {
        std::uint16_t tag = 0, permissions = 0;
        std::uint32_t id = 0;
        std::memcpy(&tag, list.data() + at, 2);
        std::memcpy(&permissions, list.data() + at + 2, 2);
        std::memcpy(&id, list.data() + at + 4, 4);
        switch (tag) {
            case kOwnerEntry:
                grants.owner = permissions;
                break;
            case kUserEntry:
                grants.users[id] = permissions;
                break;
            case kGroupOwnerEntry:
                grants.groupOwner = permissions;
                break;
            case kGroupEntry:
                grants.groups[id] = permissions;
                break;
            case kMaskEntry:
                mask = permissions;
                break;
            case kOtherEntry:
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

// The list in the system's form: entries by tag, named ones by rising id, and a mask that
// limits none of them.
std::string listOf(std::uint16_t owner, const std::map<std::uint32_t, std::uint16_t>& users,
                   std::uint16_t groupOwner, const std::map<std::uint32_t, std::uint16_t>& groups,
                   std::uint16_t other) {
    std::string list;
    const auto put = [&list](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        list.append(reinterpret_cast<const char*>(&tag), sizeof tag);
        list.append(reinterpret_cast<const char*>(&permissions), sizeof permissions);
        list.append(reinterpret_cast<const char*>(&id), sizeof id);
    };
    list.append(reinterpret_cast<const char*>(&kListVersion), sizeof kListVersion);
    std::uint16_t mask = groupOwner;
    put(kOwnerEntry, owner, kNoId);
    for (const auto& [id, permissions] : users) {
        put(kUserEntry, permissions, id);
        mask |= permissions;
    }
    put(kGroupOwnerEntry, groupOwner, kNoId);
    for (const auto& [id, permissions] : groups) {
        put(kGroupEntry, permissions, id);
        mask |= permissions;
    }
    put(kMaskEntry, mask, kNoId);
    put(kOtherEntry, other, kNoId);
    return list;
}

}  // namespace

std::optional<std::string> ColleagueCopyAccessList(mode_t fileMode, uid_t fileOwner,
                                                   gid_t fileGroup, std::string_view fileList,
                                                   uid_t copyOwner, gid_t copyGroup) {
    std::optional<Grants> file = fileList.empty() ? grantsOfMode(fileMode) : grantsOfList(fileList);
    if (!file) return std::nullopt;
    constexpr std::uint16_t kReadWrite = 6;
    // The colleague owns the copy and writes it; the file's owner is named in the colleague's
    // place with what the owner had.
    std::map<std::uint32_t, std::uint16_t> users = file->users;
    users.erase(std::uint32_t(copyOwner));
    users[std::uint32_t(fileOwner)] = file->owner;
    // The file's group is named where the copy's group is another; the copy's own group gets
    // what its members had on the file: a named entry of theirs, else what others had.
    std::map<std::uint32_t, std::uint16_t> groups = file->groups;
    std::uint16_t groupOwner = file->groupOwner;
    if (copyGroup != fileGroup) {
        const auto named = groups.find(std::uint32_t(copyGroup));
        groupOwner = named != groups.end() ? named->second : file->other;
        groups.erase(std::uint32_t(copyGroup));
        groups[std::uint32_t(fileGroup)] = file->groupOwner;
    }
    return listOf(kReadWrite, users, groupOwner, groups, file->other);
}

}  // namespace kalv::app
