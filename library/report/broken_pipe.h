// A write into a pipe whose reader has gone, told by its failure (EPIPE) rather than by the
// signal that ends a process by default: the library writes its report inside a caller's
// process, whose handling of that signal is the caller's own and is left as it is.
#pragma once

#include <signal.h>

namespace kalv::report {

// While it lives, the calling thread holds SIGPIPE back, so a write into a pipe without a reader
// fails with EPIPE; a SIGPIPE that such a write raised meanwhile is taken before the thread's
// mask is given back, and one that was already waiting is left to arrive.
class BrokenPipeHeldBack {
  public:
    BrokenPipeHeldBack();
    ~BrokenPipeHeldBack();
    BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
    BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;

  private:
    sigset_t brokenPipe_;
    sigset_t previousMask_;
    bool waitingBefore_ = false;
};

}  // namespace kalv::report
