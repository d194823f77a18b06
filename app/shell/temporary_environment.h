// The folder for temporary files of the program, of the toolkit and of the program's children,
// decided before the toolkit starts.
//
// The toolkit makes its runtime folder from $XDG_RUNTIME_DIR, else in $TMPDIR taken as it is:
// with a $TMPDIR that is relative or names no folder, it would make "runtime-USER" in whatever
// folder the program was started in, "/" included. So the program names the first folder for
// temporary files that serves (as a run's folder is placed) in $TMPDIR, and when
// $XDG_RUNTIME_DIR names no private folder of the user's own, makes one in that folder for the
// life of the process. Where no folder serves, $TMPDIR leads the toolkit nowhere it can make
// anything.
#pragma once

#include <optional>

#include "run/process_folder.h"

namespace kalv::app {

class TemporaryEnvironment {
  public:
    // Sets $TMPDIR and, where needed, $XDG_RUNTIME_DIR for the process and its children.
    TemporaryEnvironment();
    // The runtime folder made goes with what it holds.
    ~TemporaryEnvironment() = default;
    TemporaryEnvironment(const TemporaryEnvironment&) = delete;
    TemporaryEnvironment& operator=(const TemporaryEnvironment&) = delete;

  private:
    std::optional<ProcessFolder> runtime_;
};

}  // namespace kalv::app
