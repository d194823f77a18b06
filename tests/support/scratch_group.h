// A group of the test's own in the user database, with the members the test names in its list,
// made by groupadd and removed by groupdel when it goes (also when the test fails). Only root may
// make one; where it cannot be made, `made()` is false and `why()` says what went wrong.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "required_fixtures.h"
#include "temp_dir.h"
#include "user_database_lock.h"

namespace kalv::test {

class ScratchGroup {
  public:
    explicit ScratchGroup(const std::vector<std::string>& members) {
        static int made = 0;
        name_ = "kalvtest" + std::to_string(::getpid()) + "x" + std::to_string(made++);
        std::string listed;
        for (const std::string& member : members) listed += (listed.empty() ? "" : ",") + member;
        if (!tried("groupadd --system " + name_, 50, kPause)) {
            why_ = "groupadd could not make group " + name_;
            name_.clear();
            return;
        }
        if (!listed.empty() && !tried("gpasswd -M " + listed + ' ' + name_, 50, kPause)) {
            why_ = "gpasswd could not list " + listed + " in group " + name_;
            return;
        }
        if (const group* entry = ::getgrnam(name_.c_str()))
            id_ = entry->gr_gid;
        else
            why_ = "group " + name_ + " was made but cannot be looked up";
    }
    ~ScratchGroup() {
        if (!name_.empty()) tried("groupdel " + name_, 50, kPause);
    }
    ScratchGroup(const ScratchGroup&) = delete;
    ScratchGroup& operator=(const ScratchGroup&) = delete;

    // Lists `name` in the group too, a name the user database knows as no user's, as a group file
    // left behind by a removed user does; false where it cannot. The group file is changed in
    // place by vigr's editor, under the database's lock, a second after vigr's copy was made:
    // vigr takes a copy whose time has not changed for one left as it was.
    bool listUnknownName(const std::string& name) const {
        if (!made() || ::getpwnam(name.c_str())) return false;
        const TempDir dir;
        const std::string editor = dir.file("edit");
        {
            std::ofstream script(editor);
            script << "#!/bin/sh\nx=$(sed '/^" << name_ << ":/{/:$/!s/$/,/;s/$/" << name
                   << "/}' \"$1\") && sleep 1 && printf '%s\\n' \"$x\" > \"$1\"\n";
        }
        if (::chmod(editor.c_str(), 0700) != 0) return false;
        if (!tried("EDITOR=" + editor + " vigr </dev/null", 20, 2.5 * kPause)) return false;
        const group* entry = ::getgrnam(name_.c_str());
        for (char** member = entry ? entry->gr_mem : nullptr; member && *member; ++member)
            if (name == *member) return true;
        return false;
    }

    bool made() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    gid_t id() const { return id_; }
    const std::string& name() const { return name_; }

  private:
    static constexpr std::chrono::milliseconds kPause{100};
    // Runs `command` until it succeeds, at most `attempts` times `pause` apart, while no test
    // reads the user database through a file of its own: the system's tools may hold the
    // database's own lock a moment for another test.
    static bool tried(const std::string& command, int attempts,
                      std::chrono::duration<double, std::milli> pause) {
        const UserDatabaseLock change(UserDatabaseLock::Change);
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(pause);
            if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
        }
        return false;
    }

    std::string name_;
    std::string why_;
    gid_t id_ = 0;
};

// Skips the test where the group could not be made, and fails it where what only root has is
// required (required_fixtures.h).
#define KALV_REQUIRE_SCRATCH_GROUP(group)                                       \
    do {                                                                        \
        if (!(group).made()) {                                                  \
            if (::kalv::test::rootsFixturesRequired()) FAIL() << (group).why(); \
            GTEST_SKIP() << (group).why();                                      \
        }                                                                       \
    } while (false)

// A group id the user database does not know: who is in it cannot be told.
inline gid_t UnknownGroupId() {
    gid_t id = 3999999;
    while (::getgrgid(id)) ++id;
    return id;
}

}  // namespace kalv::test
