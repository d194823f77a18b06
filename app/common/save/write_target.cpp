#include "common/save/write_target.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <string>

#include "common/run_error.h"

namespace kalv::app {

QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString userName(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
}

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

// Whether someone who may add names to the folder (all `entries` is the status of) may be
// unable to write the file (`file` its status): only then could a second name of it be theirs
// and not the user's. Users who may add names: the folder's owner, its group where it may
// write, everyone where all may.
bool someNameGiverMayNotWrite(const struct stat& entries, const struct stat& file) {
    if (file.st_mode & S_IWOTH) return false;
    if (entries.st_mode & S_IWOTH) return true;
    if ((entries.st_mode & S_IWGRP) && !((file.st_mode & S_IWGRP) && file.st_gid == entries.st_gid))
        return true;
    return entries.st_uid != ::geteuid() && entries.st_uid != 0 && entries.st_uid != file.st_uid;
}

}  // namespace

void assumeHardLinksUnprotected(bool unprotected) { hardLinksUnprotected = unprotected; }

bool isWrittenWhereItIs(const struct stat& found) {
    return S_ISFIFO(found.st_mode) || S_ISCHR(found.st_mode) || S_ISBLK(found.st_mode);
}

void refuseAnotherUsersWay(const Folder& folder, const std::string& path,
                           const struct stat& found) {
    if (isWrittenWhereItIs(found) && !usersOwnOrRoots(found))
        throw RunError(
            err::PermissionDenied,
            QStringLiteral("Permission denied: \"%1\" is a %2 that user \"%3\" owns, "
                           "and the program writes into a pipe or device only where "
                           "it is the user's own or root's.  Choose another name.")
                .arg(pathText(path),
                     S_ISFIFO(found.st_mode) ? QStringLiteral("pipe") : QStringLiteral("device"),
                     userName(found.st_uid)));
    struct stat entries {};
    if (!S_ISDIR(found.st_mode) && found.st_nlink > 1 && !systemProtectsHardLinks() &&
        ::fstat(folder.fd(), &entries) == 0 && someNameGiverMayNotWrite(entries, found))
        throw RunError(err::PermissionDenied,
                       QStringLiteral("Permission denied: \"%1\" is one of %2 names of a file, "
                                      "in a folder where users who may not write the file may "
                                      "add names, and this system lets any user give any file "
                                      "another name; the program does not write through a name "
                                      "another user may have given.  Saving under another name "
                                      "works.")
                           .arg(pathText(path))
                           .arg(found.st_nlink));
}

OwnedFd openWhereItIs(const Folder& folder, const std::string& name, const std::string& path) {
    // What the name leads to is judged before it is opened for writing, since opening another
    // user's pipe or device already tells them of the writer: looked at through a descriptor
    // that opens nothing, never through a link, then reopened through that very descriptor.
    const OwnedFd looked(::openat(folder.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat found {};
    if (looked.get() < 0 || ::fstat(looked.get(), &found) != 0) return OwnedFd();
    if (!isWrittenWhereItIs(found)) {
        errno = kEntriesChangedMeanwhile;
        return OwnedFd();
    }
    refuseAnotherUsersWay(folder, path, found);
    // Nor made the process's terminal, nor waited on for a reader.
    constexpr int access = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const std::string self = "/proc/self/fd/" + std::to_string(looked.get());
    OwnedFd fd(::open(self.c_str(), access));
    // Without /proc, the name is opened again and must still be what was judged.
    if (fd.get() < 0 && errno == ENOENT)
        fd = OwnedFd(::openat(folder.fd(), name.c_str(), access | O_NOFOLLOW));
    struct stat opened {};
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0) {
        if (errno == ELOOP) errno = kEntriesChangedMeanwhile;
        return OwnedFd();
    }
    if (opened.st_dev != found.st_dev || opened.st_ino != found.st_ino) {
        errno = kEntriesChangedMeanwhile;
        return OwnedFd();
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace kalv::app
