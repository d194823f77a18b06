#include "common/save/helper_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "common/save/colleague_copy_access.h"
#include "common/save/file_permissions.h"
#include "common/save/helper_names.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

DurableStepWatcher watcher = nullptr;
bool onlyNamedHelpers = false;

// While tests number helpers in turn, the next number a helper's name takes.
std::optional<unsigned> nextNumberInTurn;

unsigned randomNumber() {
    if (nextNumberInTurn) return (*nextNumberInTurn)++;
    static std::mt19937 generator{std::random_device{}()};
    return unsigned(generator());
}

// The names of the extended attributes of the open file (its access control list among them);
// nullopt when they cannot be listed, none where the file system keeps none.
std::optional<std::vector<std::string>> attributeNames(int fd) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
        if (errno == ENOTSUP) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::string list(std::size_t(size), '\0');
    size = ::flistxattr(fd, list.data(), list.size());
    if (size < 0) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < std::size_t(size);) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// The value of an extended attribute of the open file; nullopt when it cannot be read.
std::optional<std::string> attributeValue(int fd, const std::string& name) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(std::size_t(size), '\0');
    const ssize_t read = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (read < 0) return std::nullopt;
    value.resize(std::size_t(read));
    return value;
}

// Gives the helper the extended attributes of the old file, its access control list among them
// (set after the mode, which would otherwise overwrite the list's mask), and takes from it a
// list the old file lacks (a new file inherits its folder's default list), so that it grants no
// access the old file did not. False when an attribute cannot be read, given or taken.
bool copyAttributes(int from, int to, mode_t mode) {
    const auto names = attributeNames(from);
    if (!names) return false;
    for (const std::string& name : *names) {
        const auto value = attributeValue(from, name);
        if (!value) return false;
        if (attributeValue(to, name) == value) continue;  // given by the system already
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
    }
    if (std::find(names->begin(), names->end(), access_list::kAttribute) == names->end() &&
        attributeValue(to, access_list::kAttribute)) {
        // Without its list the file's group bits are the group's own again, not the list's mask.
        if (::fremovexattr(to, access_list::kAttribute) != 0 || !paths::GiveMode(to, mode))
            return false;
    }
    return true;
}

// Whether two status records are of one file.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool writeAllAt(int fd, const char* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool cutAndReopen(OwnedFd& fd) {
    if (::ftruncate(fd.get(), 0) != 0) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    OwnedFd fresh(::open(self.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    // Without a view of its own descriptors the process writes through the one it has, which
    // serves on every other file system.
    if (fresh.get() >= 0) fd = std::move(fresh);
    return true;
}

bool copyAll(int from, int to) {
    char buf[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buf, sizeof buf, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!writeAllAt(to, buf, std::size_t(n), offset)) return false;
        offset += n;
    }
}

Folder Folder::open(const std::string& path, bool followLink) {
    paths::Walked walked =
        paths::WalkToFolder(path, followLink ? paths::LastLink::Follow : paths::LastLink::Keep);
    if (!walked.ok()) {
        errno = walked.refusal ? EACCES : walked.error;
        return Folder(OwnedFd(), path);
    }
    return Folder(std::move(walked.folder), path);
}

std::string Folder::pathOf(const std::string& name) const {
    return path_ == "/" ? '/' + name : path_ + '/' + name;
}

void Folder::sync() const {
    if (isOpen()) ::fsync(fd_.get());
}

std::vector<std::string> Folder::names() const {
    std::vector<std::string> names;
    const int own = ::dup(fd_.get());
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) ::close(own);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

void watchDurableSteps(DurableStepWatcher w) { watcher = w; }

void makeOnlyNamedHelpers(bool named) { onlyNamedHelpers = named; }

void numberHelpersInTurn(bool inTurn) {
    nextNumberInTurn = inTurn ? std::optional<unsigned>(0) : std::nullopt;
}

void noteDurableStep(DurableStep step) {
    if (watcher) watcher(step);
}

Helper::Helper(const Folder& folder, OwnedFd fd, std::string stem, std::string name)
    : folder_(&folder), fd_(std::move(fd)), stem_(std::move(stem)), name_(std::move(name)) {}

Helper Helper::make(const Folder& folder, const std::string& stem, mode_t mode) {
    // An unnamed file cannot be swapped for anything while it is written.
    if (!onlyNamedHelpers) {
        OwnedFd unnamed(::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (unnamed.get() >= 0) return Helper(folder, std::move(unnamed), stem, {});
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Helper();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(stem, randomNumber());
        OwnedFd fd(::openat(folder.fd(), name.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() >= 0) return Helper(folder, std::move(fd), stem, std::move(name));
        if (errno != EEXIST) break;
    }
    return Helper();
}

Helper::~Helper() {
    if (!kept_) remove();
}

Helper::Helper(Helper&& other) noexcept
    : folder_(other.folder_),
      fd_(std::move(other.fd_)),
      stem_(std::move(other.stem_)),
      name_(std::move(other.name_)),
      kept_(other.kept_) {
    other.name_.clear();
}

Helper& Helper::operator=(Helper&& other) noexcept {
    if (this != &other) {
        if (!kept_) remove();
        folder_ = other.folder_;
        fd_ = std::move(other.fd_);
        stem_ = std::move(other.stem_);
        name_ = std::move(other.name_);
        kept_ = other.kept_;
        other.name_.clear();
    }
    return *this;
}

std::string Helper::path() const { return name_.empty() ? std::string() : folder_->pathOf(name_); }

bool Helper::giveAccessOf(int from, const struct stat& old) {
    // A change that changes nothing is not made: some drivers refuse every change of mode or
    // owner (fusefat), though the mount gives every file the same.
    struct stat made {};
    return ::fstat(fd(), &made) == 0 &&
           (made.st_gid == old.st_gid || ::fchown(fd(), uid_t(-1), old.st_gid) == 0) &&
           paths::GiveMode(fd(), old.st_mode & 07777) &&
           copyAttributes(from, fd(), old.st_mode & 07777);
}

void Helper::letOwnerOf(int from, const struct stat& old) {
    struct stat made {};
    if (::fstat(fd(), &made) != 0 || made.st_uid == old.st_uid) return;
    if (::fchown(fd(), old.st_uid, uid_t(-1)) == 0) return;
    // The copy stays the colleague's: its list names the file's owner, group and entries.
    std::string fileList;
    if (::fgetxattr(from, access_list::kAttribute, nullptr, 0) >= 0) {
        const auto value = attributeValue(from, access_list::kAttribute);
        if (!value) return;
        fileList = *value;
    }
    const auto list = ColleagueCopyAccessList(old.st_mode, old.st_uid, old.st_gid, fileList,
                                              made.st_uid, made.st_gid);
    if (list) ::fsetxattr(fd(), access_list::kAttribute, list->data(), list->size(), 0);
}

bool Helper::sync(DurableStep step) {
    if (::fsync(fd()) != 0) return false;
    noteDurableStep(step);
    return true;
}

bool Helper::isAt(const std::string& name) const {
    struct stat there {
    }, mine{};
    return ::fstatat(folder_->fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd(), &mine) == 0 && sameFile(there, mine);
}

namespace {

bool directLinksRefused = false;
int linksRefusedWith = 0;
NameToTake nameWatcher = nullptr;

// Names the open file `fd` as `name` in the folder `dir`: directly where the user may, else
// through the process's own view of its descriptors (kernels before 6.10 let only a user with
// CAP_DAC_READ_SEARCH name a file through its descriptor).
bool linkInto(int fd, int dir, const std::string& name) {
    if (linksRefusedWith != 0) {
        errno = linksRefusedWith;
        return false;
    }
    if (!directLinksRefused) {
        if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM) return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

void refuseDirectLinks(bool refused) { directLinksRefused = refused; }

void refuseLinks(int answer) { linksRefusedWith = answer; }

void watchLastingNames(NameToTake watcher) { nameWatcher = watcher; }

bool Helper::giveTemporaryName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(stem_, randomNumber());
        if (linkInto(fd(), folder_->fd(), name)) {
            name_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool Helper::renameTo(const std::string& name) {
    // The entry renamed is the helper's name, which another user who may rename entries of the
    // folder can have swapped for anything: the entry that arrives is checked to be the helper.
    const int dir = folder_->fd();
    if (::renameat(dir, name_.c_str(), dir, name.c_str()) != 0) {
        // The helper's own name gone means another user moved it away meanwhile.
        if (errno == ENOENT) errno = kEntriesChangedMeanwhile;
        return false;
    }
    name_.clear();
    if (isAt(name)) return true;
    errno = kEntriesChangedMeanwhile;
    return false;
}

bool Helper::nameAs(const std::string& name) {
    // A lasting name is never taken from another file: a link is refused where the name is
    // taken. A named helper on a file system without hard links (exFAT, FAT) is renamed
    // instead, only while nothing has that name.
    if (nameWatcher) nameWatcher(folder_->pathOf(name));
    if (!linkInto(fd(), folder_->fd(), name)) {
        if (name_.empty() ||
            (errno != EPERM && errno != EMLINK && errno != ENOTSUP && errno != ENOSYS))
            return false;
        struct stat there {};
        if (::fstatat(folder_->fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return false;
        }
        if (!renameTo(name)) return false;
    }
    remove();  // the temporary name it had, if any
    name_ = name;
    kept_ = true;
    noteDurableStep(DurableStep::CopyNamed);
    return true;
}

int Helper::putInPlaceOf(const std::string& target) {
    if (name_.empty() && !giveTemporaryName()) return errno;
    if (!renameTo(target)) return errno;
    kept_ = true;
    noteDurableStep(DurableStep::HelperInPlace);
    return 0;
}

void Helper::remove() {
    // Whatever another user put under the name meanwhile, that user could remove too.
    if (!name_.empty() && folder_) ::unlinkat(folder_->fd(), name_.c_str(), 0);
    name_.clear();
}

}  // namespace kalv::app
