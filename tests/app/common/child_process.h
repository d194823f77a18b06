// Runs a piece of a test in a child process: for what must not touch the test process (limits,
// another user's identity) and for what could hang or grow without bound where it is wrong.
#pragma once

#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <string>

#include "common/run_error.h"
#include "dead_process.h"
#include "other_user.h"

// AddressSanitizer maps far more address space than any bound for its own use. gcc says it is
// on with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KALV_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALV_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace kalv::test {

// The child's settings.
struct ChildLimits {
    unsigned seconds = 20;            // stopped after this long
    rlim_t addressSpace = 2u << 30;   // bytes of memory it may map
    rlim_t fileSize = RLIM_INFINITY;  // the longest file it may write
};

// What `body` returns in a child process, where nothing may leave it: its result, the number of
// a RunError it raised, 254 for another exception.
inline int childResult(const std::function<int()>& body) {
    try {
        return body();
    } catch (const app::RunError& e) {
        return e.number();
    } catch (...) {
        return 254;
    }
}

// What `body` returns, run in a child process: its result, the number of a RunError it raised,
// 254 for another exception, -1 when the child was stopped (too long, too much memory), and
// -2 when no child could be started or waited for.
inline int runInChild(const std::function<int()>& body, const ChildLimits& limits = {}) {
    const pid_t pid = ::fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        ::alarm(limits.seconds);
#ifndef KALV_TEST_ADDRESS_SANITIZER
        const rlimit memory{limits.addressSpace, limits.addressSpace};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        const rlimit file{limits.fileSize, limits.fileSize};
        ::setrlimit(RLIMIT_FSIZE, &file);
        // A write past the file size limit then fails with EFBIG instead of ending the child.
        ::signal(SIGXFSZ, SIG_IGN);
        ::_exit(childResult(body));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What `body` answers, run in a child process (it changes the environment and may change the
// process's user); a note of how the child ended when it did not answer.
inline std::string answerInChild(const std::function<std::string()>& body,
                                 const ChildLimits& limits = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "(no pipe)";
    const int code = runInChild(
        [&] {
            ::close(pipeFds[0]);
            const std::string answer = body();
            return ::write(pipeFds[1], answer.data(), answer.size()) == ssize_t(answer.size())
                       ? 0
                       : 253;
        },
        limits);
    ::close(pipeFds[1]);
    std::string answer;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, n);
    ::close(pipeFds[0]);
    return code == 0 ? answer : "(the child ended with " + std::to_string(code) + ")";
}

}  // namespace kalv::test
