// Whole copies of a file's old contents, which a save that writes the file in place keeps on
// disk until the new contents are: where they go, how they are made, and which of them File
// Open names for a file.
//
// A copy's name says which file it was made of (the file's identity: device, inode and birth)
// and when its save began; a save that ends records its beginning on the file. So a copy is
// offered to take back only for the file it was made of, and only while no save of that file
// begun later has ended, whoever saved it. Its owner is told of it for as long as it stays, also
// once a later save has ended or another user's save has put a new file at its name.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/save/helper_files.h"
#include "common/save/helper_names.h"

namespace kalv::app {

// The user's own folder for copies of old contents that cannot lie beside their file:
// $XDG_STATE_HOME/kalveno/old-contents, else ~/.local/state/kalveno/old-contents. Empty when
// there is no home to put it in.
std::string copiesFolder();
// That folder opened, walked to as every folder the program writes in and made (each folder
// readable by the user alone) where it is missing; not open (errno set) when it cannot be made
// or reached (EACCES for another user's link on the way), is a link, is not the user's own or
// others may write to it.
Folder openCopiesFolder();

// The moment now, in nanoseconds since 1970: when a save begins.
long long timeNow();
// The identity of the open file, in 16 hexadecimal digits: its device, inode and, where the
// file system keeps it, its birth, so that a later file given the same inode is another file.
std::string fileIdentity(int fd);
// The identities of the folder's entries (no link followed).
std::set<std::string> identitiesIn(const Folder& folder);

// Records on the open file that a save begun at `began` has ended: an extended attribute, set
// through the descriptor. A file system without user attributes keeps no record: there, the
// file's times, which ordinary actions set to anything, would hide the only whole copy of a cut
// file; whether the file holds a whole version decides instead (File Open).
void recordEndedSave(int fd, long long began);

// A whole copy of the contents of the file open as `from` (`old` its status) in the folder,
// one that outlives a crash: written unnamed, given as much of the file's access as the user
// may give (so that whoever could read the file can read the copy), synced, and only then named
// as `copy` says, so that a file of that name is always whole. Not open (errno set), with
// nothing left behind, when the folder takes no new file or the copy cannot be written.
Helper keepWholeCopy(const Folder& folder, const std::string& stem, int from,
                     const struct stat& old, const CopyName& copy);

// Puts the copy's contents back into the file written in place; false when that fails.
bool putBack(OwnedFd& fd, int copy);

// A copy that File Open names for a file.
struct CopyOfUnfinishedSave {
    std::string path;
    long long began = 0;  // when the save that made it began, in nanoseconds since 1970
    uid_t owner = 0;      // whose it is: the saver's, or the file owner's where the saver was root
};
// The newest whole copy made of the file (`target`, no link) by a save that did not end, beside
// the file or in the user's folder of copies, when no save of the file begun later has ended
// and the file does not hold the copy's contents already. Only a copy dated no later than now,
// of a user who could have written the file, is named: anyone may name a file of theirs as a
// copy, and its name tells nothing that a look at the file does not. Only a regular file with
// no other hard link is named, and from the folder of copies only where it is the user's own
// and others may not write to it.
std::optional<CopyOfUnfinishedSave> copyOfUnfinishedSave(const std::string& target);

// The copies of the file (`target`, no link) that a save of it begun now removes once it ends:
// the user's own, left by saves whose process died, beside the file and in the user's folder of
// copies, whether or not a save begun later has ended since, and those of earlier files at its
// name that are gone (helper_cleanup); oldest first.
struct GoingWithASave {
    std::vector<std::string> paths;
    std::vector<std::string> notHeldByTheFile;  // those of them lost with the save
    // Of those, the ones File Open names to the user: a copy a save made has no other hard link
    // (another user may give a file of the user's a copy's name by linking it).
    std::vector<std::string> toName;
};
GoingWithASave copiesASaveRemoves(const std::string& target);

// How many names of the file (`target`, no link) lie in other folders than its own: a save
// through one of them keeps its copy beside that name, where File Open of this one does not look.
nlink_t namesInOtherFolders(const std::string& target);

}  // namespace kalv::app
