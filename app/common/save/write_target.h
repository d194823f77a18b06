// The program's side of the one rule of what a name may lead a write to
// (kalv/platform/write_target.h, the rule every deliverable keeps, and kalv/platform/path_walk.h,
// the walk that follows only the user's or root's links in every folder of a path): the
// program raises what they refuse as error 70, in words that name what was found.
#pragma once

#include <sys/stat.h>

#include <QString>
#include <string>

#include "common/owned_fd.h"
#include "common/save/helper_files.h"
#include "kalv/platform/path_walk.h"

namespace kalv::app {

// A path as the program shows it.
QString pathText(const std::string& path);
// The user's name, or the number where the user database knows none.
QString userName(uid_t user);

// What the program says of a refusal: "Permission denied: ", what was found and who made or
// owns it.
QString refusalText(const paths::Refusal& refusal);
// Raises the refusal as error 70.
[[noreturn]] void raiseRefusal(const paths::Refusal& refusal);

// Why the user may not write the entry `path` of `folder`, which only another user may change
// (the words that follow "Path/File access error: ", with what works); empty where it is not
// another user's to change:
// - on a disk that records no owners (paths::RecordsOwners) and shows the folder as another
//   user's, the one it was mounted for;
// - a file of another user's whose mode does not let the user write it, which only its owner
//   may change.
QString AnotherUsersToChange(const Folder& folder, const std::string& path);

// Why no file may be saved in the folder of `path`, only another user may change that: another
// user's link (or one another user may have made) on the way to it, or a disk mounted for another
// user that the user may not write. What was found, a sentence without its full stop, for a
// writer whose folder the user did not choose to give its own advice; empty for anything else.
QString FolderOfAnotherUser(const QString& path);

// What another user put at the last name of `path` that no file is written through (their link,
// pipe or device, a name they may have given a file): what was found, a sentence without its full
// stop, for a writer that names its files itself to give its own advice; empty for anything else.
QString NameRefusedAt(const QString& path);

// What was found where the entry `name` of the open `folder`, shown as `path`, is another
// user's file whose mode does not let the user write it: whose it is, how many names it has
// where more than one, and that only its owner may change that. A sentence without its full
// stop; empty for anything else.
QString AnotherUsersFileFinding(int folder, const std::string& name, const std::string& path);

// The path a walk ended at, as the program shows a file it writes: a name in the current folder
// stays a bare name.
std::string walkedPath(const paths::Walked& walked);

// Makes the folder and the folders above it that are missing, with `mode` less the umask and
// never writable by others (folders of the system's own), walked to as every path the program
// writes to (paths::WalkToFolder); the reason, as the program says it, when it is not there
// afterwards, empty when it is.
QString MakeMissingFolders(const QString& folder, mode_t mode = 0777);

// Raises 70 where the rule refuses to write what `found` is the status of, reached as the entry
// `path` of `folder` (paths::RefusalToWrite).
void refuseAnotherUsersWay(const Folder& folder, const std::string& path, const struct stat& found);

// Raises "Path/File access error" with what was found where `found`, the status of the file
// `path` in the open `folder`, is neither the user's nor root's
// (paths::RefusalOfAnotherUsersFile): for the files only the user's own program reads and
// writes, its settings.
void refuseAnotherUsersFile(int folder, const std::string& path, const struct stat& found);

// Raises the same where the file of the program's own open as `fd` (`found` its status, `path`
// its name in the open `folder`) could hold what someone but the user or root wrote
// (paths::RefusalOfFileOthersMayHaveWritten): for the files it reads and acts on.
void refuseFileOthersMayHaveWritten(int folder, const std::string& path, int fd,
                                    const struct stat& found);

// Opens the pipe or device that is the entry `name` of the folder for writing, never through a
// link, judged by the rule before it is opened (70 where it refuses). A pipe without a reader is
// not waited for (errno ENXIO); anything but a pipe or device found there now was put there by
// another user meanwhile (errno kEntriesChangedMeanwhile).
OwnedFd openWhereItIs(const Folder& folder, const std::string& name, const std::string& path);

}  // namespace kalv::app
