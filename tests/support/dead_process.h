// A process number that no process has now: that of a child that has ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace kalv::test {

inline pid_t deadProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

}  // namespace kalv::test
