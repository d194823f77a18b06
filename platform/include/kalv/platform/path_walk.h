// The one way every deliverable reaches a name it writes: the path is walked one folder at a
// time from a descriptor, and the system is never let follow a symbolic link. The walk follows a
// link itself, and only one that the user or root made: another user's link, wherever on the
// path it stands (a folder on the way or the last name, in a shared folder or in that user's
// own), could point a write of the user's at any file of the user's, or at a folder where that
// user reads what is written, so it is refused before anything is opened through it. On a disk
// that does not record who made its entries (RecordsOwners), a link's owner tells nothing: a
// link there is followed only in a folder that no other user may write, and only where the way
// through it stays on that disk. A disk mounted for the user shows every folder as the user's,
// whoever made the links in it (on another machine, under another mount), and anyone who may
// write the disk may write anything on it anyway, but nothing off it.
//
// Standard library and system calls only: the library, the platform stand-ins, the tools and
// the program all use it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "kalv/platform/other_writers.h"
#include "kalv/platform/owned_fd.h"

namespace kalv::paths {

// Not an errno: what has a name now is not what was judged a moment ago, since another user
// changed the folder's entries meanwhile.
inline constexpr int kEntriesChangedMeanwhile = 4096;
// Not an errno: a write that takes only regular files found something else at the name.
inline constexpr int kNotARegularFile = 4097;

// What the rule towards other users found on the way to a name or at its end.
struct Refusal {
    enum class Kind {
        AnotherUsersLink,             // a symbolic link another user made
        LinkOthersMayHaveMade,        // a symbolic link on a disk that does not record who
                                      // made it, in a folder other users may write
        LinkLeadsOffTheDisk,          // a symbolic link on a disk that does not record who
                                      // made it, the way through which leaves that disk
        AnotherUsersPipeOrDevice,     // a pipe or device neither the user nor root owns
        NameAnotherUserMayHaveGiven,  // one of several names of a file, where users who may
                                      // not write it may add names
        AnotherUsersFile,             // a file of the system's own (a store, a lock, settings)
                                      // that neither the user nor root owns
        FileOthersMayWrite,           // a file of the system's own, the user's or root's, that
                                      // its group or all users may write
        OnDiskOthersMayWrite,         // a file of the system's own on a disk that does not
                                      // record who wrote it, mounted so that other users may
                                      // write it
        OnAnotherUsersDisk,           // a file of the system's own on a disk another user
                                      // serves (AnotherUserServes)
        LinkOnAnotherUsersDisk,       // a symbolic link on a disk another user serves
        AbsoluteLinkOnTheDisk,        // a symbolic link to an absolute path, on a disk that
                                      // does not record who made it
    };
    Kind kind;
    std::string path;        // the link, or the name that would be written
    uid_t owner = 0;         // who made the link, or owns the pipe, device or file, or
                             // serves the disk
    bool pipe = false;       // AnotherUsersPipeOrDevice: a pipe (else a device)
    nlink_t names = 0;       // NameAnotherUserMayHaveGiven: how many names the file has
    bool onTheWay = false;   // a link: a folder on the way, not the last name
    bool mayRemove = false;  // AnotherUsersFile: the user may remove it from its folder
    // FileOthersMayWrite: who else may write the file, and its group.
    OtherWriters writers = OtherWriters::None;
    gid_t group = 0;
    // AbsoluteLinkOnTheDisk: the place on the disk that holds the link that the link's path
    // reaches, walked on this machine, where it reaches one there; else empty.
    std::string onTheDisk = {};
};

// The user's name, or the number where the user database knows none.
std::string UserName(uid_t user);

// What a refusal says, naming what was found and who made or owns it, and what to do; never the
// place another user's link points to, which that user chose.
std::string RefusalText(const Refusal& refusal);
// What a refusal found, without the advice RefusalText gives for a name the user chose and
// without a closing full stop: for a name the program chose, whose advice is its own.
std::string RefusalFinding(const Refusal& refusal);
// What the user can do about what a refusal found: the advice RefusalText gives.
std::string RefusalAdvice(const Refusal& refusal);

// What a refusal of a link found, without what to do, as a refusal to read through the link
// says it too: the link, whether it is a folder on the way, and who made it (or that the disk
// does not record who did).
std::string LinkRefusalText(const Refusal& link);
// Whether the refusal is of a symbolic link, whose finding LinkRefusalText says.
bool IsLinkRefusal(const Refusal& refusal);

// Whether the file system that holds the open entry `fd` records who made each of its entries.
// FAT, exFAT, NTFS and SMB disks do not: they show every entry as the one user they were
// mounted for, whoever made it, and many such mounts let every local user write.
bool RecordsOwners(int fd);

// Whether the owner and permission bits shown for the open entry `fd` are all that decide who may
// write it. So on every disk that records owners, and under the kernel's FAT, exFAT and NTFS
// drivers, which enforce what they show; a FUSE driver's only where the user or root mounted it
// and the kernel checks its modes for it (default_permissions) or the mount admits no other user
// (neither allow_other nor allow_root); an SMB mount's unless it is mounted with noperm. Where the
// mount cannot be told, they do not.
bool ShownModesDecide(int fd);

// The user who mounted the FUSE file system that holds the open entry `fd`, where that is
// neither the user nor root; else nothing. That user's program gives every byte, owner, mode and
// link there, whatever the kernel checks, so nothing on it can be taken as the user's.
std::optional<uid_t> AnotherUserServes(int fd);

// Where a walk ended: the folder that holds the last name, opened, and that name.
struct Walked {
    OwnedFd folder;          // opened for reading where the user may, else only as a folder
    std::string folderPath;  // its path as walked, every link on the way replaced by its target
    std::string name;        // the last name; empty when a folder itself was walked to
    int error = 0;           // errno of a failure (ENOENT, ENOTDIR, ELOOP, EACCES, ...)
    std::optional<Refusal> refusal;

    bool ok() const { return error == 0 && !refusal; }
    // The path of the name (of the folder when there is none), as walked.
    std::string path() const;
};

// Whether a link as the last name is followed (when the user or root made it) or left as the
// name itself; or followed, except an entry of the process's own list of open descriptors
// (IsOwnDescriptorFolder), which is left as the name itself: it stands for the descriptor, not
// for a path to walk.
enum class LastLink { Follow, Keep, FollowToDescriptor };

// Whether the open folder is the process's own list of open descriptors (/proc/self/fd, or that
// of the calling thread), whose entries stand for the descriptors themselves: what one leads to
// may have no name at all (a pipe, a deleted file) or one that is not where the descriptor was
// opened.
bool IsOwnDescriptorFolder(int folder);

// Walks to the folder of the path's last name, from "/" or, for a relative path, from the
// current folder. With LastLink::Follow a last name that is a link the user or root made is
// followed to where it points, which need not exist.
Walked WalkToName(const std::string& path, LastLink last = LastLink::Follow);

// Opens the folder the path names, walked the same way; with LastLink::Keep a folder that is
// itself a link is refused (ELOOP). With `makeMissing`, it and the folders before it are made
// where missing, with `mode` less the umask and never with write for its group or everyone
// (kOthersWrite): every folder made so is one of the system's own.
Walked WalkToFolder(const std::string& path, LastLink last = LastLink::Follow,
                    bool makeMissing = false, mode_t mode = 0777);

}  // namespace kalv::paths
