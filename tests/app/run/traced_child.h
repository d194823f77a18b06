// Runs a piece of a test in a child process that the test traces, stopping the child after each
// of its system calls: the test can then change the file system in the very window between two
// calls that a racing process would have to hit by luck.
#pragma once

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "../common/child_process.h"

namespace kalv::test {

// A system call the traced child has just come back from.
struct ReturnedCall {
    long number;  // as in <sys/syscall.h>
    long result;  // the kernel's: -errno for a failure
};

// The child could not be traced on this machine.
inline constexpr int kNotTraced = -3;

// What `body` returns, run in a traced child process (a RunError's number, 254 for another
// exception, -1 when the child was stopped, -2 when none could be started, kNotTraced); `after`
// runs in the test's process after each system call of the child, while the child waits.
inline int runTracedInChild(const std::function<int()>& body,
                            const std::function<void(const ReturnedCall&)>& after) {
    constexpr int kUntraceable = 249;
    const pid_t pid = ::fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        ::alarm(20);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kUntraceable);
        ::raise(SIGSTOP);
        ::_exit(childResult(body));
    }
    int status = 0;
    const auto wait = [&] {
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return false;
        return true;
    };
    if (!wait()) return -2;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == kUntraceable ? kNotTraced : -2;
    if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(pid, SIGKILL);
        wait();
        return kNotTraced;
    }
    long number = -1;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0 || !wait()) {
            ::kill(pid, SIGKILL);
            wait();
            return -2;
        }
        signal = 0;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return -1;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child: it gets it as it would untraced.
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) number = long(info.entry.nr);
        if (info.op == PTRACE_SYSCALL_INFO_EXIT) after({number, long(info.exit.rval)});
    }
}

}  // namespace kalv::test
