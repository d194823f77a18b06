// The removal of a folder of the process's own with everything in it, through descriptors
// alone: no link is ever followed and nothing is reached by a name that someone may have
// swapped since the folder was checked.
#pragma once

#include "common/owned_fd.h"

namespace kalv::app {

// Opens the folder `name` in the folder open at `parent` without following a link; none when it
// is no folder of the user's own that only the user may write in (only then is all it holds
// the user's too; a group of the user's alone adds no one).
OwnedFd OpenOwnFolderAt(int parent, const char* name);

// Removes the folder open at `folder`, whose name in the folder open at `parent` was `name`:
// first everything it holds (folders in it emptied in turn, each opened without following a
// link), then the name, only while it still names that folder. A name swapped meanwhile for a
// link or another folder stays.
void RemoveFolder(int parent, const char* name, int folder);

}  // namespace kalv::app
