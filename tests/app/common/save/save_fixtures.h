// What the save tests set up: access control lists in the system's own form, other users'
// identities taken in a child, and a save killed before its end.
#pragma once

#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "../child_process.h"
#include "common/save/safe_save.h"

namespace kalv::test {

inline QString q(const std::string& path) { return QString::fromStdString(path); }

// The tags of an access control list's entries, and the id of an entry that names no one.
inline constexpr std::uint16_t kListOwner = 0x01, kListUser = 0x02, kListOwningGroup = 0x04,
                               kListGroup = 0x08, kListMask = 0x10, kListOthers = 0x20;
inline constexpr std::uint32_t kListNoId = 0xFFFFFFFF;

// An access control list in the form the system keeps it, the attribute
// "system.posix_acl_access": a version and entries of tag, permissions and user or group.
inline std::string accessControlList(
    const std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>>& entries) {
    std::string bytes;
    const auto put = [&bytes](auto value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(std::uint32_t(2));
    for (const auto& [tag, permissions, id] : entries) {
        put(tag);
        put(permissions);
        put(id);
    }
    return bytes;
}

// A user as the system sees a process of theirs: user, group and other groups.
struct Identity {
    uid_t user;
    gid_t group;
    std::vector<gid_t> otherGroups;
};

// Makes the child process the user, with no group of root's left (root's child only).
inline bool become(const Identity& who) {
    return ::setgroups(who.otherGroups.size(), who.otherGroups.data()) == 0 &&
           ::setresgid(who.group, who.group, who.group) == 0 &&
           ::setresuid(who.user, who.user, who.user) == 0;
}

// A save of the file, as `saver` (nullptr: as the test's own user), killed once it has written
// a part of the new contents; -1 (killed) unless the save was refused or the user could not be
// taken.
inline int saveKilledPartway(const std::string& file, const Identity* saver) {
    return runInChild([&] {
        if (saver && !become(*saver)) return 250;
        app::FileSave save(q(file));
        if (save.append("part of the new contents") != 0) return 251;
        ::raise(SIGKILL);
        return 252;
    });
}

// Sets an environment variable for the scope (the children started meanwhile inherit it).
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value)
        : name_(name), previous_(qgetenv(name)) {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable() {
        if (previous_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, previous_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    QByteArray previous_;
};

}  // namespace kalv::test
