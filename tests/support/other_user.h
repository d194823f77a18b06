// Playing another local user in a test: root's child processes take nobody's identity.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "required_fixtures.h"
#include "temp_dir.h"

namespace kalv::test {

// Makes the child an ordinary user without any group of root's: nobody.
inline constexpr uid_t kNobody = 65534;
inline bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// What `body` returns when run as nobody in a child process; 250 when the child could not
// become nobody, -1 when it did not end by itself (stopped after 20 seconds).
inline int asNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::alarm(20);
        ::_exit(becomeNobody() ? body() : 250);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes `bytes` as nobody into a file of nobody's at `path`, given `mode`: 0 when it is there.
inline int writeAsNobody(const std::string& path, const std::string& bytes, mode_t mode) {
    return asNobody([&] {
        writeFile(path, bytes);
        return ::chmod(path.c_str(), mode);
    });
}

}  // namespace kalv::test
