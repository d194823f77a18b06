#include "run/folder_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "kalv/platform/other_writers.h"

namespace kalv::app {

namespace {

// Folders nested deeper than this are left: no run or batch makes any, and each level holds a
// descriptor open.
constexpr int kDeepestFolder = 32;

// The names the folder holds now, "." and ".." apart.
std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    // The listing gets a descriptor of its own: closing it must not close `folder`.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return names;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

void removeFolder(int parent, const char* name, int folder, int depth);

// Empties the folder, going at most `depth` levels further down.
void removeContents(int folder, int depth) {
    for (const std::string& name : namesIn(folder)) {
        // A link, a file or anything but a folder goes by its name alone.
        if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR || depth == 0) continue;
        const OwnedFd inner(
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.get() >= 0) removeFolder(folder, name.c_str(), inner.get(), depth - 1);
    }
}

// Empties the folder, then removes its name while that still names it.
void removeFolder(int parent, const char* name, int folder, int depth) {
    removeContents(folder, depth);
    struct stat held {
    }, named{};
    if (::fstat(folder, &held) != 0 || ::fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(named.st_mode) || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return;
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

OwnedFd OpenOwnFolderAt(int parent, const char* name) {
    OwnedFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() ||
        paths::OtherWritersOf(folder.get(), st) != paths::OtherWriters::None)
        return OwnedFd();
    return folder;
}

void RemoveFolder(int parent, const char* name, int folder) {
    removeFolder(parent, name, folder, kDeepestFolder);
}

}  // namespace kalv::app
