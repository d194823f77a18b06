// The clean-up of the helpers that saves left when their process died: only the user's own,
// only of a process that no longer runs (a file of a live process, or of another user, may
// belong to a save in progress), and a copy of old contents only when it was made of the file
// saved now, before this save began (File Open names none of those once this save has ended).
#pragma once

#include <string>
#include <vector>

#include "common/save/helper_files.h"

namespace kalv::app {

// Removes the temporary files STEM.tmpPID-N in the folder.
void removeTemporariesOfDeadSaves(const Folder& folder, const std::string& stem);
// The copies in the folder made of the file `identity` by saves begun before `before`: their
// names, oldest first.
std::vector<std::string> copiesOfDeadSaves(const Folder& folder, const std::string& identity,
                                           long long before);
// Removes those copies.
void removeCopiesOfDeadSaves(const Folder& folder, const std::string& identity, long long before);

}  // namespace kalv::app
