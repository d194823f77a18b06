// A file descriptor that is closed when it goes (the one every deliverable uses).
#pragma once

#include "kalv/platform/owned_fd.h"

namespace kalv::app {

using kalv::OwnedFd;

}  // namespace kalv::app
