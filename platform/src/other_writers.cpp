#include "kalv/platform/other_writers.h"

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

namespace kalv::paths {

namespace {

// The user database's entry of the group, read into `buffer`; nullptr where it knows none.
struct group* groupEntry(gid_t id, struct group& entry, std::vector<char>& buffer) {
    for (buffer.resize(16384);; buffer.resize(buffer.size() * 2)) {
        struct group* found = nullptr;
        const int error = ::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE || buffer.size() > (std::size_t(1) << 24))
            return error ? nullptr : found;
    }
}

// The user the database knows by the name; none where it knows no such user.
std::optional<uid_t> userNamed(const char* name) {
    std::vector<char> buffer(16384);
    for (;; buffer.resize(buffer.size() * 2)) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t(1) << 24)) continue;
        if (error != 0 || !found) return std::nullopt;
        return found->pw_uid;
    }
}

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

}  // namespace

GroupMembers MembersOfGroup(gid_t group) {
    GroupMembers members;
    std::vector<char> buffer;
    struct group entry {};
    if (const struct group* found = groupEntry(group, entry, buffer)) {
        members.known = true;
        for (char** name = found->gr_mem; *name; ++name) {
            if (const auto user = userNamed(*name))
                members.users.push_back(*user);
            else
                members.unknownNames = true;
        }
    }
    {
        // The walk of the database has one position for the whole process.
        static std::mutex walking;
        const std::lock_guard lock(walking);
        ::setpwent();
        while (const passwd* user = ::getpwent())
            if (user->pw_gid == group) members.users.push_back(user->pw_uid);
        ::endpwent();
    }
    std::sort(members.users.begin(), members.users.end());
    members.users.erase(std::unique(members.users.begin(), members.users.end()),
                        members.users.end());
    return members;
}

namespace {

bool holdsOnly(const GroupMembers& members, uid_t owner) {
    return members.known && !members.unknownNames &&
           std::all_of(members.users.begin(), members.users.end(),
                       [owner](uid_t user) { return user == owner; });
}

}  // namespace

bool GroupHoldsOnly(gid_t group, uid_t owner) { return holdsOnly(MembersOfGroup(group), owner); }

OtherWriters OtherWritersOf(int fd, const struct stat& st) {
    if (st.st_mode & S_IWOTH) return OtherWriters::Everyone;
    if (!(st.st_mode & S_IWGRP)) return OtherWriters::None;
    // With an access list the group's bits are the most any user it names may do.
    if (hasAccessList(fd)) return OtherWriters::AccessList;
    const GroupMembers members = MembersOfGroup(st.st_gid);
    if (!members.known) return OtherWriters::UnknownGroup;
    return holdsOnly(members, st.st_uid) ? OtherWriters::None : OtherWriters::Group;
}

std::string OtherWritersWords(OtherWriters writers, gid_t group) {
    std::vector<char> buffer;
    struct group entry {};
    const struct group* found = groupEntry(group, entry, buffer);
    const std::string named = found ? "its group \"" + std::string(found->gr_name) + '"'
                                    : "its group " + std::to_string(group);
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
        case OtherWriters::AccessList:
            return "the users and groups its access list names";
    }
    return {};
}

}  // namespace kalv::paths
