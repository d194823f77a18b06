#include "kalv/platform/write_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

namespace kalv::paths {

namespace {

// Whether the user or root owns it: what another user owns may read what is written into it.
bool usersOwnOrRoots(const struct stat& found) {
    return found.st_uid == ::geteuid() || found.st_uid == 0;
}

bool hardLinksUnprotected = false;

// Whether the system lets a user give a second name only to a file of their own or one they
// may read and write (fs.protected_hardlinks); where it cannot be told, it does not.
bool systemProtectsHardLinks() {
    if (hardLinksUnprotected) return false;
    char value = '0';
    const OwnedFd setting(::open("/proc/sys/fs/protected_hardlinks", O_RDONLY | O_CLOEXEC));
    return setting.get() >= 0 && ::read(setting.get(), &value, 1) == 1 && value != '0';
}

// Whether someone who may add names to the folder (open as `folder`, all `entries` is the status
// of) may be unable to write the file (`file` its status): only then could a second name of it be
// theirs and not the user's. Users who may add names: the folder's owner, its group where it may
// write and holds anyone else (or those its access list names), everyone where all may.
bool someNameGiverMayNotWrite(int folder, const struct stat& entries, const struct stat& file) {
    if (file.st_mode & S_IWOTH) return false;
    switch (OtherWritersOf(folder, entries)) {
        case OtherWriters::None:
            break;
        case OtherWriters::Group:
        case OtherWriters::UnknownGroup:
        case OtherWriters::GroupWithoutOwner:
        case OtherWriters::SharedGroup:
        case OtherWriters::UnlistedGroup:
            if (!((file.st_mode & S_IWGRP) && file.st_gid == entries.st_gid)) return true;
            break;
        case OtherWriters::Everyone:
        case OtherWriters::AccessList:
            return true;
    }
    return entries.st_uid != ::geteuid() && entries.st_uid != 0 && entries.st_uid != file.st_uid;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens what the descriptor `looked` (opened as a path only) is, for `access`: through the
// process's own view of its descriptors, so that no name is looked up again; where there is no
// such view, the entry is opened again, never through a link, and must be what was looked at.
OwnedFd reopen(int looked, int folder, const std::string& name, int access,
               const struct stat& found) {
    const std::string self = "/proc/self/fd/" + std::to_string(looked);
    OwnedFd fd(::open(self.c_str(), access));
    if (fd.get() < 0 && errno == ENOENT)
        fd = OwnedFd(::openat(folder, name.c_str(), access | O_NOFOLLOW));
    struct stat opened {};
    if (fd.get() < 0) {
        if (errno == ELOOP) errno = kEntriesChangedMeanwhile;
        return fd;
    }
    if (::fstat(fd.get(), &opened) != 0) return OwnedFd();
    if (!sameFile(opened, found)) {
        errno = kEntriesChangedMeanwhile;
        return OwnedFd();
    }
    return fd;
}

// A fresh name for a new file beside `name`, made by the process: NAME.tmpPID-N.
std::string freshName(const std::string& name) {
    static std::mt19937 generator{std::random_device{}()};
    return name + ".tmp" + std::to_string(::getpid()) + '-' + std::to_string(generator());
}

// Removes the new files that replacements of `name` by processes that have ended left beside it
// (NAME.tmpPID-N, the user's own regular files): a process killed while it wrote one leaves it,
// and nothing else would ever remove it. A file of a process that still runs is being written.
void removeTemporariesOfEndedProcesses(int folder, const std::string& name) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* const entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    const std::string prefix = name + ".tmp";
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view found(entry->d_name);
        if (!found.starts_with(prefix)) continue;
        const std::string_view rest = found.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos ||
            rest.find_first_not_of("0123456789", 0) != dash || rest.substr(dash + 1).empty() ||
            rest.substr(dash + 1).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const pid_t pid =
            pid_t(std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace

void AssumeHardLinksUnprotected(bool unprotected) { hardLinksUnprotected = unprotected; }

bool IsWrittenWhereItIs(const struct stat& found) {
    return S_ISFIFO(found.st_mode) || S_ISCHR(found.st_mode) || S_ISBLK(found.st_mode);
}

std::optional<Refusal> RefusalToWrite(int folder, const std::string& path,
                                      const struct stat& found) {
    if (IsWrittenWhereItIs(found) && !usersOwnOrRoots(found))
        return Refusal{Refusal::Kind::AnotherUsersPipeOrDevice,
                       path,
                       found.st_uid,
                       S_ISFIFO(found.st_mode),
                       0,
                       false};
    struct stat entries {};
    if (!S_ISDIR(found.st_mode) && found.st_nlink > 1 && !systemProtectsHardLinks() &&
        ::fstat(folder, &entries) == 0 && someNameGiverMayNotWrite(folder, entries, found))
        return Refusal{Refusal::Kind::NameAnotherUserMayHaveGiven,
                       path,
                       found.st_uid,
                       false,
                       found.st_nlink,
                       false};
    return std::nullopt;
}

Opened OpenEntryForWriting(int folder, const std::string& name, const std::string& path, int access,
                           bool create, mode_t mode, Takes takes) {
    Opened result;
    result.path = path;
    const bool truncate = access & O_TRUNC;
    // Nor made the process's terminal, nor waited on for a reader.
    const int flags = (access & ~(O_TRUNC | O_CREAT | O_EXCL)) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // What the name leads to is judged before it is opened for writing, since opening
        // another user's pipe or device already tells them of the writer: looked at through a
        // descriptor that opens nothing, never through a link.
        const OwnedFd looked(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (looked.get() < 0) {
            if (errno != ENOENT || !create) {
                result.error = errno;
                return result;
            }
            result.fd = OwnedFd(
                ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
            if (result.fd.get() >= 0) {
                result.made = true;
                break;
            }
            if (errno == EEXIST) continue;  // made by someone else meanwhile: judged afresh
            result.error = errno;
            return result;
        }
        struct stat found {};
        if (::fstat(looked.get(), &found) != 0) {
            result.error = errno;
            return result;
        }
        if (S_ISLNK(found.st_mode)) {
            // The walk left no link here: someone put one since.
            result.error = kEntriesChangedMeanwhile;
            return result;
        }
        if ((result.refusal = RefusalToWrite(folder, path, found))) return result;
        if (S_ISDIR(found.st_mode)) {
            result.error = EISDIR;
            return result;
        }
        if (!S_ISREG(found.st_mode) && (takes == Takes::FilesOnly || !IsWrittenWhereItIs(found))) {
            result.error = kNotARegularFile;
            return result;
        }
        result.fd = reopen(looked.get(), folder, name, flags, found);
        if (result.fd.get() < 0) {
            result.error = errno;
            return result;
        }
        if (truncate && S_ISREG(found.st_mode) && ::ftruncate(result.fd.get(), 0) != 0) {
            result.error = errno;
            result.fd = OwnedFd();
            return result;
        }
        break;
    }
    if (result.fd.get() < 0) {
        result.error = kEntriesChangedMeanwhile;
        return result;
    }
    ::fcntl(result.fd.get(), F_SETFL, ::fcntl(result.fd.get(), F_GETFL) & ~O_NONBLOCK);
    return result;
}

namespace {

// The descriptor a walk (LastLink::FollowToDescriptor) ended at, where it ended at one.
std::optional<NamedDescriptor> descriptorAt(const Walked& walked) {
    if (!walked.ok() || walked.name.empty() || walked.name.size() > 9 ||
        walked.name.find_first_not_of("0123456789") != std::string::npos ||
        !IsOwnDescriptorFolder(walked.folder.get()))
        return std::nullopt;
    NamedDescriptor named;
    named.number = std::stoi(walked.name);
    // One the process opened for itself is closed when it starts another program: it is none
    // of the starter's, and a write into it would go where the process keeps its own state.
    const int kept = ::fcntl(named.number, F_GETFD);
    const int flags = ::fcntl(named.number, F_GETFL);
    if (kept < 0 || (kept & FD_CLOEXEC) || flags < 0) return named;
    const int access = flags & O_ACCMODE;
    if (access != O_WRONLY && access != O_RDWR) {
        named.state = NamedDescriptor::State::ReadOnly;
        return named;
    }
    named.state = NamedDescriptor::State::Writable;
    named.fd = OwnedFd(::fcntl(named.number, F_DUPFD_CLOEXEC, 0));
    return named;
}

}  // namespace

std::optional<NamedDescriptor> DescriptorNamed(const std::string& path) {
    return descriptorAt(WalkToName(path, LastLink::FollowToDescriptor));
}

std::string DescriptorRefusalText(const std::string& path, const NamedDescriptor& named) {
    const std::string number = std::to_string(named.number);
    return '"' + path + "\" stands for descriptor " + number + " of the program, which " +
           (named.state == NamedDescriptor::State::ReadOnly ? "is open for reading only"
                                                            : "it was not started with") +
           ".  Start the program with the descriptor open for writing (as \"" + number +
           ">FILE\" does in a shell), or choose a file's name.";
}

Opened OpenForWriting(const std::string& path, int access, bool create, mode_t mode, Takes takes) {
    Walked walked = WalkToName(
        path, takes == Takes::FilesOnly ? LastLink::Follow : LastLink::FollowToDescriptor);
    if (takes != Takes::FilesOnly) {
        if (std::optional<NamedDescriptor> named = descriptorAt(walked)) {
            Opened opened;
            opened.path = path;
            opened.descriptor = true;
            opened.fd = std::move(named->fd);
            // Open for writing but not duplicated: the process has no descriptor left.
            if (opened.fd.get() < 0)
                opened.error = named->state == NamedDescriptor::State::Writable ? EMFILE : EBADF;
            return opened;
        }
    }
    if (!walked.ok()) {
        Opened refused;
        refused.path = path;
        refused.error = walked.error;
        refused.refusal = std::move(walked.refusal);
        return refused;
    }
    return OpenEntryForWriting(walked.folder.get(), walked.name, walked.path(), access, create,
                               mode, takes);
}

Replaced ReplaceWholeFile(const std::string& path, std::string_view bytes, mode_t mode,
                          mode_t withheld) {
    Replaced result;
    result.path = path;
    // A name that stands for a descriptor the program was started with takes the bytes where it
    // stands, as a redirection does: no file is made beside it or put in place of the one it
    // leads to, which its holder would never see.
    if (std::optional<NamedDescriptor> named = DescriptorNamed(path)) {
        if (!named->ok())
            result.error = named->state == NamedDescriptor::State::Writable ? EMFILE : EBADF;
        else if (!writeAll(named->fd.get(), bytes))
            result.error = errno != 0 ? errno : EIO;
        return result;
    }
    const Walked walked = WalkToName(path);
    if (!walked.ok()) {
        result.error = walked.error;
        result.refusal = walked.refusal;
        return result;
    }
    result.path = walked.path();
    const int folder = walked.folder.get();
    // The mode kept is that of the file found at the name, opened as itself.
    std::optional<mode_t> oldMode;
    const OwnedFd old(::openat(folder, walked.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat found {};
    if (old.get() >= 0) {
        if (::fstat(old.get(), &found) != 0) {
            result.error = errno;
            return result;
        }
        if (S_ISLNK(found.st_mode)) {
            result.error = kEntriesChangedMeanwhile;
            return result;
        }
        if (!S_ISREG(found.st_mode)) {
            result.error = S_ISDIR(found.st_mode) ? EISDIR : kNotARegularFile;
            return result;
        }
        // Another user's file lends no mode: one open to all, or with their setuid bit, would
        // leave the user's new file so.
        if (usersOwnOrRoots(found)) oldMode = found.st_mode & 07777 & ~withheld;
    } else if (errno != ENOENT) {
        result.error = errno;
        return result;
    }
    OwnedFd fd;
    std::string fresh;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        fresh = freshName(walked.name);
        fd = OwnedFd(::openat(folder, fresh.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode & ~withheld));
        if (fd.get() < 0 && errno != EEXIST) break;
    }
    if (fd.get() < 0) {
        result.error = errno;
        return result;
    }
    struct stat made {};
    const bool written = writeAll(fd.get(), bytes) && (!oldMode || GiveMode(fd.get(), *oldMode)) &&
                         ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &made) == 0;
    if (!written || ::renameat(folder, fresh.c_str(), folder, walked.name.c_str()) != 0) {
        result.error = errno;
        ::unlinkat(folder, fresh.c_str(), 0);
        return result;
    }
    // What arrived under the name must be the file written, not something another user who
    // may rename entries of the folder put under the fresh name meanwhile. A regular file of
    // the user's own there instead was put by another process of the user's (a second instance
    // writing the same report) since: the later write wins, as it would have without this one.
    struct stat there {};
    if (::fstatat(folder, walked.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        (!sameFile(there, made) && !(S_ISREG(there.st_mode) && there.st_uid == ::geteuid())))
        result.error = kEntriesChangedMeanwhile;
    removeTemporariesOfEndedProcesses(folder, walked.name);
    ::fsync(folder);
    return result;
}

bool GiveMode(int fd, mode_t mode) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return (st.st_mode & 07777) == (mode & 07777) || ::fchmod(fd, mode & 07777) == 0;
}

int RenameWithoutReplacing(int from, const std::string& name, int to, const std::string& toName) {
    if (::renameat2(from, name.c_str(), to, toName.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a new link fails on an existing name.
    if (::linkat(from, name.c_str(), to, toName.c_str(), 0) != 0) return errno;
    return ::unlinkat(from, name.c_str(), 0) == 0 ? 0 : errno;
}

int RenameInto(int from, const std::string& name, const Walked& to, const std::string& toName) {
    if (!to.ok()) return to.error != 0 ? to.error : EACCES;
    return ::renameat(from, name.c_str(), to.folder.get(), toName.c_str()) == 0 ? 0 : errno;
}

Moved MoveEntry(int from, const std::string& name, const std::string& toPath) {
    Moved result;
    result.path = toPath;
    Walked walked = WalkToName(toPath);
    if (!walked.ok()) {
        result.error = walked.error;
        result.refusal = std::move(walked.refusal);
        return result;
    }
    result.path = walked.path();
    result.error = RenameWithoutReplacing(from, name, walked.folder.get(), walked.name);
    return result;
}

std::string WhyNotWritten(int error, const std::optional<Refusal>& refusal) {
    if (refusal) return RefusalText(*refusal);
    if (error == kEntriesChangedMeanwhile)
        return "another user changed the folder's entries while it was written; try again";
    if (error == kNotARegularFile) return "what has that name is not a regular file";
    return std::generic_category().message(error);
}

namespace {

// Opens the regular file the path leads to for reading, walked as a write is, never opening a
// pipe or device; with `ownOnly`, only the user's own or root's.
Opened openRegular(const std::string& path, bool ownOnly) {
    Opened result;
    result.path = path;
    // Walked as the writers walk: through another user's link the user would read a file of
    // the user's that is then written back, maybe where that user reads it.
    Walked walked = WalkToName(path, LastLink::Follow);
    if (!walked.ok()) {
        result.error = walked.refusal ? EACCES : walked.error;
        result.refusal = std::move(walked.refusal);
        return result;
    }
    result.path = walked.path();
    const char* const name = walked.name.empty() ? "." : walked.name.c_str();
    const OwnedFd looked(::openat(walked.folder.get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat found {};
    if (looked.get() < 0 || ::fstat(looked.get(), &found) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(found.st_mode)) {
        // A link there now was put after the walk followed or refused it.
        result.error = S_ISDIR(found.st_mode)   ? EISDIR
                       : S_ISLNK(found.st_mode) ? kEntriesChangedMeanwhile
                                                : kNotARegularFile;
        return result;
    }
    if (ownOnly && (result.refusal = RefusalOfFileOthersMayHaveWritten(
                        walked.folder.get(), result.path, looked.get(), found))) {
        result.error = EACCES;
        return result;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(looked.get());
    result.fd = OwnedFd(::open(self.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (result.fd.get() < 0 && errno == ENOENT) {
        // Without /proc: opened by name without waiting, and it must still be the file.
        result.fd = OwnedFd(::openat(walked.folder.get(), name,
                                     O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (result.fd.get() >= 0 &&
            (::fstat(result.fd.get(), &opened) != 0 || !sameFile(opened, found))) {
            result.fd = OwnedFd();
            errno = kEntriesChangedMeanwhile;
        }
        if (result.fd.get() >= 0)
            ::fcntl(result.fd.get(), F_SETFL, ::fcntl(result.fd.get(), F_GETFL) & ~O_NONBLOCK);
    }
    if (result.fd.get() < 0) result.error = errno;
    return result;
}

}  // namespace

OwnedFd OpenRegularForReading(const std::string& path) {
    Opened opened = openRegular(path, false);
    errno = opened.error;
    return std::move(opened.fd);
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
    const OwnedFd fd = OpenRegularForReading(path);
    if (fd.get() < 0) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0) return bytes;
        if (n > 0)
            bytes.append(chunk, std::size_t(n));
        else if (errno != EINTR)
            return std::nullopt;
    }
}

OwnedFd OpenEntryForReading(int folder, const std::string& name, LastLink last) {
    const int link = last == LastLink::Keep ? O_NOFOLLOW : 0;
    return OwnedFd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | link));
}

std::optional<Refusal> RefusalOfAnotherUsersFile(int folder, const std::string& path,
                                                 const struct stat& found) {
    if (!S_ISREG(found.st_mode) || usersOwnOrRoots(found)) return std::nullopt;
    return Refusal{Refusal::Kind::AnotherUsersFile, path, found.st_uid, false, 0, false,
                   UserMayRemove(folder, found)};
}

std::optional<Refusal> RefusalOnAnotherUsersDisk(const std::string& path, int fd,
                                                 const struct stat& found) {
    if (!S_ISREG(found.st_mode)) return std::nullopt;
    const auto server = AnotherUserServes(fd);
    if (!server) return std::nullopt;
    return Refusal{Refusal::Kind::OnAnotherUsersDisk, path, *server, false, 0, false};
}

bool UserMayRemove(int folder, const struct stat& found) {
    struct stat entries {};
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0 || ::fstat(folder, &entries) != 0)
        return false;
    const uid_t user = ::geteuid();
    return !(entries.st_mode & S_ISVTX) || user == 0 || found.st_uid == user ||
           entries.st_uid == user;
}

std::optional<Refusal> RefusalOfFileOthersMayHaveWritten(int folder, const std::string& path,
                                                         int fd, const struct stat& found) {
    if (auto refusal = RefusalOnAnotherUsersDisk(path, fd, found)) return refusal;
    if (auto refusal = RefusalOfAnotherUsersFile(folder, path, found)) return refusal;
    if (!S_ISREG(found.st_mode)) return std::nullopt;
    // A group of the owner's alone lets no one else write.
    const OtherWriters writers = OtherWritersOf(fd, found);
    const bool othersMayWrite = writers != OtherWriters::None;
    // There the modes are the mount's, the same for every file: no chmod changes them.
    if (!RecordsOwners(fd) && (othersMayWrite || !ShownModesDecide(fd)))
        return Refusal{Refusal::Kind::OnDiskOthersMayWrite, path, found.st_uid, false, 0, false};
    if (othersMayWrite)
        return Refusal{Refusal::Kind::FileOthersMayWrite,
                       path,
                       found.st_uid,
                       false,
                       0,
                       false,
                       false,
                       writers,
                       found.st_gid};
    return std::nullopt;
}

Opened OpenOwnRegularForReading(const std::string& path) { return openRegular(path, true); }

}  // namespace kalv::paths
