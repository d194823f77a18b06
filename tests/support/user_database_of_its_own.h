// A user database of the test's own: a child process, in a mount namespace of its own, sees
// files the test wrote bound over /etc/passwd, /etc/group, /etc/gshadow and /etc/nsswitch.conf.
// The C library reads the first two anew at each look-up, and the name service switch's file
// again where it changed, so the code the child runs knows only the users and groups the test
// gives, from the sources the test names. Only root may bind files; no test changes the user
// database meanwhile, which would drop the bindings.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "pipe_reading.h"
#include "temp_dir.h"
#include "user_database_lock.h"

namespace kalv::test {

struct UserDatabase {
    std::string passwd, group, gshadow, nsswitch;
};

// What `body` returns, run in a child that sees `database`; nothing where the child could not
// see it or did not end by itself (stopped after 20 seconds).
inline std::optional<std::string> inUserDatabase(const UserDatabase& database,
                                                 const std::function<std::string()>& body) {
    const UserDatabaseLock steady(UserDatabaseLock::Reading);
    const TempDir dir;
    const struct {
        const char* system;
        const std::string& text;
    } files[] = {{"/etc/passwd", database.passwd},
                 {"/etc/group", database.group},
                 {"/etc/gshadow", database.gshadow},
                 {"/etc/nsswitch.conf", database.nsswitch}};
    int made = 0;
    for (const auto& f : files) writeFile(dir.file(std::to_string(made++)), f.text);
    int result[2];
    if (::pipe(result) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::alarm(20);
        ::close(result[0]);
        bool bound = ::unshare(CLONE_NEWNS) == 0 &&
                     ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        made = 0;
        for (const auto& f : files) {
            const std::string own = dir.file(std::to_string(made++));
            bound = bound && ::chmod(own.c_str(), 0644) == 0 &&
                    ::mount(own.c_str(), f.system, nullptr, MS_BIND, nullptr) == 0;
        }
        if (!bound) ::_exit(1);
        const std::string said = body();
        const bool written = ::write(result[1], said.data(), said.size()) == ssize_t(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(result[1]);
    const std::string said = readWhileWritten(result[0], 30);
    ::close(result[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return said;
}

}  // namespace kalv::test
