#include "common/save/helper_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/save/helper_names.h"
#include "common/owned_fd.h"

namespace kalv::app {

namespace {

// Whether the process of that number is gone (not this one, not one that runs).
bool deadProcess(pid_t process) {
    return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

// Removes the folder's entry when it is a regular file of the user's own.
void removeUsersOwnFile(const Folder& folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        ::unlinkat(folder.fd(), name.c_str(), 0);
}

// Removes the folder's entry when it is a private folder of the user's own that a save put its
// file in on the way into place: the one name inside it first, through the folder opened.
void removeUsersOwnPrivateFolder(const Folder& folder, const std::string& name) {
    const OwnedFd inside(
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (inside.get() < 0 || ::fstat(inside.get(), &st) != 0 || st.st_uid != ::geteuid()) return;
    ::unlinkat(inside.get(), kPrivateFolderEntry, 0);
    ::unlinkat(folder.fd(), name.c_str(), AT_REMOVEDIR);  // only while empty
}

}  // namespace

void removeTemporariesOfDeadSaves(const Folder& folder, const std::string& stem) {
    if (!folder.isOpen()) return;
    for (const std::string& name : folder.names()) {
        if (!deadProcess(temporaryOwner(name, stem))) continue;
        removeUsersOwnFile(folder, name);
        removeUsersOwnPrivateFolder(folder, name);
    }
}

void removeCopiesOfDeadSaves(const Folder& folder, const std::string& identity, long long before) {
    if (!folder.isOpen() || identity.empty()) return;
    for (const std::string& name : folder.names()) {
        const auto copy = readCopyName(name);
        if (copy && copy->file == identity && copy->began < before && deadProcess(copy->process))
            removeUsersOwnFile(folder, name);
    }
}

}  // namespace kalv::app
