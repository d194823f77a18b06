#include "common/save/colleague_copy_access.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <map>

#include "common/save/file_permissions.h"
#include "kalv/platform/other_writers.h"

namespace kalv::app {

namespace {

// The list in the system's form: entries by tag, named ones by rising id, and a mask that
// limits none of them.
std::string listOf(const Grants& grants) {
    std::string list;
    const auto put = [&list](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        list.append(reinterpret_cast<const char*>(&tag), sizeof tag);
        list.append(reinterpret_cast<const char*>(&permissions), sizeof permissions);
        list.append(reinterpret_cast<const char*>(&id), sizeof id);
    };
    list.append(reinterpret_cast<const char*>(&access_list::kVersion),
                sizeof access_list::kVersion);
    std::uint16_t mask = grants.groupOwner;
    put(access_list::kOwner, grants.owner, access_list::kNoId);
    for (const auto& [id, permissions] : grants.users) {
        put(access_list::kUser, permissions, id);
        mask |= permissions;
    }
    put(access_list::kGroupOwner, grants.groupOwner, access_list::kNoId);
    for (const auto& [id, permissions] : grants.groups) {
        put(access_list::kGroup, permissions, id);
        mask |= permissions;
    }
    put(access_list::kMask, mask, access_list::kNoId);
    put(access_list::kOther, grants.other, access_list::kNoId);
    return list;
}

}  // namespace

mode_t ColleagueCopyMode(mode_t fileMode, bool sameGroup) {
    const mode_t owner = (fileMode >> 6) & 7, group = (fileMode >> 3) & 7, other = fileMode & 7;
    // The file's owner is among the copy's group or its others; a member of the copy's group
    // may be in the file's group, and anyone else in the file's group is among the copy's
    // others.
    const mode_t copyGroup = sameGroup ? group & owner : group & other & owner;
    const mode_t copyOther = sameGroup ? other & owner : group & other & owner;
    return S_IRUSR | S_IWUSR | (copyGroup & 6) << 3 | (copyOther & 6);
}

std::optional<std::string> ColleagueCopyAccessList(mode_t fileMode, uid_t fileOwner,
                                                   gid_t fileGroup, std::string_view fileList,
                                                   uid_t copyOwner, gid_t copyGroup) {
    const std::optional<Grants> file = GrantsOf(fileMode, fileList);
    if (!file) return std::nullopt;
    constexpr std::uint16_t kReadWrite = 6;
    // The colleague owns the copy and writes it; the file's owner is named in the colleague's
    // place with what the owner had.
    Grants copy = *file;
    copy.owner = kReadWrite;
    copy.users.erase(std::uint32_t(copyOwner));
    copy.users[std::uint32_t(fileOwner)] = file->owner;
    if (copyGroup != fileGroup) {
        // The file's group is named. A member of the copy's group may be in groups the file
        // names too, with less than what others had, and would have that and the copy's group
        // entry: so that entry grants what every group the file names grants, and no more than
        // what others had (a named entry of the copy's group grants what it granted).
        copy.groups.erase(std::uint32_t(copyGroup));
        copy.groups[std::uint32_t(fileGroup)] = file->groupOwner;
        const auto named = file->groups.find(std::uint32_t(copyGroup));
        if (named != file->groups.end()) {
            copy.groupOwner = named->second;
        } else {
            copy.groupOwner = file->other;
            for (const auto& [id, permissions] : copy.groups) copy.groupOwner &= permissions;
            // The members the user database knows, whom that leaves with less than the file
            // gave them, are named with what the file gave them.
            for (const uid_t member : paths::MembersOfGroup(copyGroup).users) {
                if (member == copyOwner || copy.users.contains(std::uint32_t(member))) continue;
                const std::vector<gid_t> groups = GroupsOfUser(member);
                const unsigned had = PermissionsFor(*file, fileOwner, fileGroup, member, groups);
                if (PermissionsFor(copy, copyOwner, copyGroup, member, groups) != had)
                    copy.users[std::uint32_t(member)] = std::uint16_t(had);
            }
        }
    }
    return listOf(copy);
}

}  // namespace kalv::app
