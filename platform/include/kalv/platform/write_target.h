// What a name may lead a write to, judged in this one place for every deliverable, and the few
// ways of opening and replacing a file that build on the walk (path_walk.h). What is judged is
// the status of what was found, taken without opening it where opening could already tell
// another user of the write (a pipe, a terminal, a device).
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "kalv/platform/other_writers.h"
#include "kalv/platform/owned_fd.h"
#include "kalv/platform/path_walk.h"

namespace kalv::paths {

// A refusal, where writing what `found` is the status of, reached as the entry `path` of the
// open `folder`, could let another user read or change what they could not alone:
// - a pipe or device that neither the user nor root owns: its owner reads what is written;
// - where the system lets any user give any file a second name (no fs.protected_hardlinks), a
//   file (or pipe, or device) of more than one name in a folder where users who may not write
//   it may add names: one of them may have named a file of the user's so, to have the user
//   change it.
std::optional<Refusal> RefusalToWrite(int folder, const std::string& path,
                                      const struct stat& found);

// Tests play a system that lets any user give any file a second name, which this one may not.
void AssumeHardLinksUnprotected(bool unprotected);

// Whether what `found` is the status of is written where it is rather than saved: a pipe or a
// device.
bool IsWrittenWhereItIs(const struct stat& found);

// What a write takes besides a regular file: nothing else (kNotARegularFile); a descriptor the
// process holds open (DescriptorNamed), written where it stands; or that and a pipe or device
// of the user's own or root's, written where it is.
enum class Takes { FilesOnly, FilesAndDescriptors, PipesAndDevices };

// A name that stands for a descriptor the process holds open: an entry of its own list of
// descriptors (/dev/fd/N, /proc/self/fd/N, /proc/<its own number>/fd/N, /dev/stdout,
// /dev/stderr), reached through the user's own or root's links as every written path is. What
// the descriptor leads to was opened by whoever started the process (a file appended to or
// not, a pipe, a terminal), so a write goes into that very descriptor, as a redirection of the
// shell's does: where it stands, never cut or replaced under a name of its own, and never
// beside it, where a name from its folder would lead nowhere. It takes a write only where the
// process was started with it (it is not closed on starting another program, as every
// descriptor the process opens for itself is) open for writing.
struct NamedDescriptor {
    enum class State { Writable, NotGiven, ReadOnly };
    int number = -1;
    State state = State::NotGiven;
    OwnedFd fd;  // a duplicate of the descriptor where it is Writable
    bool ok() const { return state == State::Writable && fd.get() >= 0; }
};
std::optional<NamedDescriptor> DescriptorNamed(const std::string& path);

// Why the descriptor `path` stands for takes no write (not one the process was started with,
// or open only for reading), and what works.
std::string DescriptorRefusalText(const std::string& path, const NamedDescriptor& named);

// A file opened for writing through the walk.
struct Opened {
    OwnedFd fd;
    std::string path;  // the name opened, as walked
    int error = 0;     // errno, kEntriesChangedMeanwhile or kNotARegularFile; ENXIO for a pipe
                       // without a reader, which is never waited for
    std::optional<Refusal> refusal;
    bool descriptor = false;  // a descriptor the process held open (DescriptorNamed), to be
                              // written where it stands and never cut
    bool made = false;        // made new by this open
    bool ok() const { return error == 0 && !refusal; }
};

// Opens what the path leads to for writing (`access` O_WRONLY or O_RDWR, with O_APPEND or
// O_TRUNC as wanted), made new with `mode` (less the umask) when it is missing and `create`.
// What is there is judged (RefusalToWrite) before it is opened, and what was opened must be
// what was judged. A write that takes descriptors gets a name that stands for one as that
// descriptor (`descriptor`), or EBADF where it takes no write.
Opened OpenForWriting(const std::string& path, int access, bool create, mode_t mode,
                      Takes takes = Takes::FilesOnly);

// Opens the entry `name` of the open folder the same way: never through a link, judged before
// it is opened. `path` names it in a refusal.
Opened OpenEntryForWriting(int folder, const std::string& name, const std::string& path, int access,
                           bool create, mode_t mode, Takes takes = Takes::FilesOnly);

// Gives the open file the permission bits `mode` unless it has them already: some drivers
// refuse every change of mode (fusefat), though their mount gives every file the same bits.
// False, with errno, when the mode could not be read or given.
bool GiveMode(int fd, mode_t mode);

// Makes the file the path leads to hold exactly `bytes`, in one piece: a new file with a name
// of its own beside it (made with O_EXCL, never through a name that exists) is written, given
// the mode of the file it replaces (as that file was opened, never through another user's
// link, and only when it is the user's own or root's) or `mode` (less the umask) when there is
// none, less the bits `withheld` either way, synced and renamed over it. Anything
// but a regular file at the name is left alone (kNotARegularFile). A name that stands for a
// descriptor the program was started with (DescriptorNamed) takes the bytes where it stands,
// and one that takes no write is refused (EBADF) before anything is written.
struct Replaced {
    std::string path;  // the file replaced, as walked
    int error = 0;
    std::optional<Refusal> refusal;
    bool ok() const { return error == 0 && !refusal; }
};
Replaced ReplaceWholeFile(const std::string& path, std::string_view bytes, mode_t mode = 0666,
                          mode_t withheld = 0);

// Renames the entry `name` of the open folder `from` to `toName` in the open folder `to`, never
// over anything that has that name (EEXIST): where the file system has no such rename, by a new
// link and the removal of the old name. 0 or the errno of the failure.
int RenameWithoutReplacing(int from, const std::string& name, int to, const std::string& toName);

// Renames the entry `name` of the open folder `from` to `toName` in the folder a walk reached,
// over what has that name there (the caller has judged it); 0 or the errno of the failure.
int RenameInto(int from, const std::string& name, const Walked& to, const std::string& toName);

// Moves the entry `name` of the open folder `from` to what `toPath` leads to by the walk, never
// over anything there and never through another user's link.
struct Moved {
    std::string path;  // where it went, as walked
    int error = 0;
    std::optional<Refusal> refusal;
    bool ok() const { return error == 0 && !refusal; }
};
Moved MoveEntry(int from, const std::string& name, const std::string& toPath);

// What a write that failed says of why: the refusal's text, or the reason the error number
// (the walk's own among them) gives.
std::string WhyNotWritten(int error, const std::optional<Refusal>& refusal);

// Opens a regular file for reading, walked as a write is (the user's and root's links
// followed, another user's refused with EACCES), without ever opening a pipe or device: a pipe
// another user put under the name would make the read wait. Not open (errno kNotARegularFile,
// or the open's) for anything else.
OwnedFd OpenRegularForReading(const std::string& path);

// The bytes of the regular file the path leads to, opened as OpenRegularForReading opens it;
// none, with errno, where it cannot be opened or read.
std::optional<std::string> ReadRegularFile(const std::string& path);

// Opens the entry `name` of the open folder `folder` (AT_FDCWD: a path the system follows, every
// link on the way with it) to read it and for nothing else, without waiting for a pipe's writer
// (the descriptor is left non-blocking); a link as the last name is followed only with
// LastLink::Follow. Nothing is judged: for an entry of a folder a walk opened, or a file the
// user named to read, whose status the caller judges on the descriptor.
OwnedFd OpenEntryForReading(int folder, const std::string& name, LastLink last);

// A refusal (AnotherUsersFile) where a regular file of the system's own, found at `path` with the
// status `found` in the open `folder`, is neither the user's nor root's: the system acts by itself
// on what such a file holds (a library to load, settings, a list to write back), and another
// user's would make it act on what that user chose. Anything else at the name is for
// RefusalToWrite to judge.
std::optional<Refusal> RefusalOfAnotherUsersFile(int folder, const std::string& path,
                                                 const struct stat& found);

// A refusal (OnAnotherUsersDisk) where a regular file of the system's own, open as `fd` with the
// status `found` at `path`, lies on a disk another user serves (AnotherUserServes): whatever
// owner and modes it shows, that user's program gives what it holds.
std::optional<Refusal> RefusalOnAnotherUsersDisk(const std::string& path, int fd,
                                                 const struct stat& found);

// Whether the user may remove the entry whose status is `found` from the open `folder`: the
// folder lets the user add and remove names and, where it is sticky, the user owns the entry or
// the folder, or is root.
bool UserMayRemove(int folder, const struct stat& found);

// A refusal where a regular file of the system's own, open as `fd` (opened as a path only will
// do) with the status `found` and found at `path` in the open `folder`, could hold what someone but
// the user or root wrote, as ssh judges its own files: where it lies on a disk another user serves
// (OnAnotherUsersDisk), where it is another user's (AnotherUsersFile), where everyone may write it
// or its group may and holds anyone but its owner (FileOthersMayWrite, OtherWritersOf: a group of
// the owner's alone is the owner's), or where it lies on a disk that does not record owners and
// the mount lets other users write it (OnDiskOthersMayWrite: its modes leave others write, or the
// driver does not keep to them, ShownModesDecide).
std::optional<Refusal> RefusalOfFileOthersMayHaveWritten(int folder, const std::string& path,
                                                         int fd, const struct stat& found);

// Opens a regular file of the system's own for reading as OpenRegularForReading does, and only
// where no one but the user or root could have written it (RefusalOfFileOthersMayHaveWritten,
// judged on the very file opened). `path` in the answer is the file as walked.
Opened OpenOwnRegularForReading(const std::string& path);

}  // namespace kalv::paths
