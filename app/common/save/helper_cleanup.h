// The clean-up of the helpers that saves left when their process died: only the user's own,
// only of a process that no longer runs (a file of a live process, or of another user, may
// belong to a save in progress), and a copy of old contents only when it was made of the file
// saved now (or of an earlier file at its name that is gone), before this save began.
#pragma once

#include <string>
#include <vector>

#include "common/save/helper_files.h"

namespace kalv::app {

// Removes the temporary files STEM.tmpPID-N in the folder.
void removeTemporariesOfDeadSaves(const Folder& folder, const std::string& stem);
// Which copies are a file's: those made of it (`identity`), and those named for its name (`stem`,
// as copies are named in the folder looked in) that were made of an earlier file at that name
// which is no longer in the file's folder (`home`): another user's save put a new file in its
// place, or it was moved away. No look from any name of any file finds those any more, so they
// stay with the name.
struct CopiesOfAFile {
    const Folder& home;
    std::string identity;
    std::string stem;
};
// The copies in the folder that are the file's, made by saves begun before `before`: their
// names, oldest first. None for a file without an identity (a new file).
std::vector<std::string> copiesOfDeadSaves(const Folder& folder, const CopiesOfAFile& file,
                                           long long before);
// Removes those copies.
void removeCopiesOfDeadSaves(const Folder& folder, const CopiesOfAFile& file, long long before);

}  // namespace kalv::app
