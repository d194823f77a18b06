/*
 * Blocks SIGPIPE on the calling thread while an instance lives; the destructor consumes only a
 * SIGPIPE that arrived during that time, then restores the old mask and errno.
 */
#include "broken_pipe.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

namespace kalv::report {

namespace {

bool brokenPipeWaiting() {
    sigset_t pending;
    return ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

BrokenPipeHeldBack::BrokenPipeHeldBack() {
    ::sigemptyset(&brokenPipe_);
    ::sigaddset(&brokenPipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe_, &previousMask_);
    waitingBefore_ = brokenPipeWaiting();
}

BrokenPipeHeldBack::~BrokenPipeHeldBack() {
    const int error = errno;  // the failed write's, which the caller reads after this
    if (!waitingBefore_ && brokenPipeWaiting()) {
        const timespec none{};
        // A zero timeout makes sigtimedwait return at once, retried only on EINTR; the SIGPIPE
        // must be taken here, or restoring the mask would deliver it.
        while (::sigtimedwait(&brokenPipe_, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    errno = error;
}

}  // namespace kalv::report
