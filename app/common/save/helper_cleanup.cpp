#include "common/save/helper_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <utility>

#include "common/save/helper_names.h"
#include "common/save/old_contents_copies.h"

namespace kalv::app {

namespace {

// Whether the process of that number is gone (not this one, not one that runs).
bool deadProcess(pid_t process) {
    return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

// Whether the folder's entry is a regular file of the user's own.
bool usersOwnFile(const Folder& folder, const std::string& name) {
    struct stat st {};
    return ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes the folder's entry when it is a regular file of the user's own.
void removeUsersOwnFile(const Folder& folder, const std::string& name) {
    if (usersOwnFile(folder, name)) ::unlinkat(folder.fd(), name.c_str(), 0);
}

// Removes the folder's entry when it is an empty folder of the user's own: earlier versions'
// saves made their file's way into place through such a folder. One that holds anything is
// left as it is, since another user may have given any folder that name.
void removeUsersOwnEmptyFolder(const Folder& folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        ::unlinkat(folder.fd(), name.c_str(), AT_REMOVEDIR);  // only while empty
}

}  // namespace

void removeTemporariesOfDeadSaves(const Folder& folder, const std::string& stem) {
    if (!folder.isOpen()) return;
    for (const std::string& name : folder.names()) {
        if (!deadProcess(temporaryOwner(name, stem))) continue;
        removeUsersOwnFile(folder, name);
        removeUsersOwnEmptyFolder(folder, name);
    }
}

std::vector<std::string> copiesOfDeadSaves(const Folder& folder, const CopiesOfAFile& file,
                                           long long before) {
    std::vector<std::pair<long long, std::string>> found;
    if (!folder.isOpen() || file.identity.empty()) return {};
    // Looked up only when a copy named for the name was made of another file.
    std::optional<std::set<std::string>> inHome;
    const auto ofTheFile = [&](const std::string& name, const CopyName& copy) {
        if (copy.file == file.identity) return true;
        if (copyName(file.stem, copy) != name || !file.home.isOpen()) return false;
        if (!inHome) inHome = identitiesIn(file.home);
        return !inHome->contains(copy.file);
    };
    for (const std::string& name : folder.names()) {
        const auto copy = readCopyName(name);
        if (copy && copy->began < before && deadProcess(copy->process) &&
            usersOwnFile(folder, name) && ofTheFile(name, *copy))
            found.emplace_back(copy->began, name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [began, name] : found) names.push_back(std::move(name));
    return names;
}

void removeCopiesOfDeadSaves(const Folder& folder, const CopiesOfAFile& file, long long before) {
    for (const std::string& name : copiesOfDeadSaves(folder, file, before))
        removeUsersOwnFile(folder, name);
}

}  // namespace kalv::app
