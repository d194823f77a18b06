#include "common/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/owned_fd.h"
#include "common/run_error.h"

namespace kalv::app {

namespace {

QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

[[noreturn]] void raiseFor(int errnoValue, const std::string& path) {
    raiseFileError(errnoValue, pathText(path));
}

// The file a path names: the path itself, or the end of its chain of symbolic links (which
// need not exist yet).
std::string endOfLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) raiseFor(errno, path);
        if (std::size_t(n) >= target.size()) raiseFor(ENAMETOOLONG, path);
        target.resize(std::size_t(n));
        if (!target.empty() && target.front() == '/') {
            path = target;
        } else {
            const std::size_t slash = path.rfind('/');
            path = slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
        }
    }
    raiseFor(ELOOP, path);
}

// Writes all the bytes at the offset; false with errno set on failure.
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

// Copies the whole of one file into another from offset 0; false with errno set on failure.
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

// The mark between a file's name and the number of the process that made a file beside it: a
// temporary file of the atomic way, and the in-place way's copy of the old contents.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kOldContentsMark = ".old";

// A new file beside the target, named NAME + mark + PID-N and open for reading and writing;
// -1 with errno set when the folder takes no new file. The mode is the umask's share of `mode`.
int createBeside(const std::string& target, std::string_view mark, mode_t mode, std::string& name) {
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + std::string(mark) + std::to_string(::getpid()) + '-' +
               std::to_string(generator());
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a name made or removed in the folder last through a crash of the system.
void syncFolder(const std::string& path) {
    const OwnedFd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

// The process number in a name NAME.tmpPID-N of a temporary file of the target; 0 for any
// other name.
pid_t temporaryOwner(std::string_view name, std::string_view base) {
    if (!name.starts_with(base) || !name.substr(base.size()).starts_with(kTemporaryMark)) return 0;
    const std::string_view rest = name.substr(base.size() + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return pid_t(std::stol(std::string(rest.substr(0, dash))));
}

// Removes the temporary files that earlier saves of the target left when their process died
// before the file was put in place: the user's own, of a process that no longer runs. A file
// of a live process, or of another user, may be a save in progress and stays.
void removeTemporariesOfDeadSaves(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> dead;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(entry->d_name, base);
        if (owner <= 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + '/' + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            dead.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : dead) ::unlink(path.c_str());
}

// The names of the file's extended attributes (its access control list among them); nullopt
// when they cannot be listed, none where the file system keeps none.
std::optional<std::vector<std::string>> attributeNames(const std::string& path) {
    ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
        if (errno == ENOTSUP) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::string list(std::size_t(size), '\0');
    size = ::listxattr(path.c_str(), list.data(), list.size());
    if (size < 0) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < std::size_t(size);) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// The value of an extended attribute; nullopt when it cannot be read.
std::optional<std::string> attributeValue(const std::string& path, const std::string& name) {
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(std::size_t(size), '\0');
    const ssize_t read = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (read < 0) return std::nullopt;
    value.resize(std::size_t(read));
    return value;
}

// Gives the new file the extended attributes of the old one, its access control list among
// them (set after the mode, which would otherwise overwrite the list's mask); false when one
// of them cannot be read or given.
bool copyAttributes(const std::string& from, const std::string& to) {
    const auto names = attributeNames(from);
    if (!names) return false;
    for (const std::string& name : *names) {
        const auto value = attributeValue(from, name);
        if (!value) return false;
        if (attributeValue(to, name) == value) continue;  // given by the system already
        if (::setxattr(to.c_str(), name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// A new file beside the target for the atomic way, given the old file's mode, group and extended
// attributes (`old` nullptr for a new file, which gets the mode the umask gives). An empty
// descriptor, with nothing left behind, when the folder takes no new file or the group or an
// attribute cannot be kept.
OwnedFd temporaryBeside(const std::string& target, const struct stat* old, std::string& name) {
    OwnedFd fd(createBeside(target, kTemporaryMark, old ? S_IRUSR | S_IWUSR : 0666, name));
    if (fd.get() < 0 || !old) return fd;
    struct stat made {};
    const bool kept =
        ::fstat(fd.get(), &made) == 0 &&
        (made.st_gid == old->st_gid || ::fchown(fd.get(), uid_t(-1), old->st_gid) == 0) &&
        ::fchmod(fd.get(), old->st_mode & 07777) == 0 && copyAttributes(target, name);
    if (kept) return fd;
    ::unlink(name.c_str());
    return OwnedFd();
}

// Puts the old contents back into the file written in place; false when that fails too (the
// first failure is the one reported).
bool putBack(int fd, int oldContents) {
    return ::ftruncate(fd, 0) == 0 && copyAll(oldContents, fd) && ::fsync(fd) == 0;
}

// A copy of the old contents that outlives a crash: a file beside the target, written and
// synced before the target is touched, so that a save killed at any moment leaves the old
// file, the new one, or this copy. An empty descriptor when the folder takes no new file (a
// folder the user cannot write to) or the copy cannot be written; nothing is then left behind.
OwnedFd oldContentsBeside(const std::string& target, int from, std::string& name) {
    OwnedFd copy(createBeside(target, kOldContentsMark, S_IRUSR | S_IWUSR, name));
    if (copy.get() < 0) return copy;
    if (copyAll(from, copy.get()) && ::fsync(copy.get()) == 0) {
        syncFolder(target);
        return copy;
    }
    const int error = errno;
    ::unlink(name.c_str());
    errno = error;
    return OwnedFd();
}

}  // namespace

FileSave::FileSave(const QString& path)
    : target_(endOfLinks(QFile::encodeName(path).toStdString())) {
    removeTemporariesOfDeadSaves(target_);
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) raiseFor(errno, target_);
        fd_ = temporaryBeside(target_, nullptr, temporary_);
        if (fd_.get() < 0) raiseFor(errno, target_);
        return;
    }
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) raiseError(err::PathFileAccess);
    // Replacing the file is safe only where the new file would be the same file to every
    // user and every name: the user's own, with no other hard link.
    if (st.st_uid == ::geteuid() && st.st_nlink == 1) {
        fd_ = temporaryBeside(target_, &st, temporary_);
        if (fd_.get() >= 0) return;
    }
    temporary_.clear();
    fd_ = OwnedFd(::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (fd_.get() < 0) raiseFor(errno, target_);
    struct stat opened {};
    if (::fstat(fd_.get(), &opened) != 0) raiseFor(errno, target_);
    if (!S_ISREG(opened.st_mode)) raiseError(err::PathFileAccess);
    keepOldContents();
    if (::ftruncate(fd_.get(), 0) != 0) {
        const int error = errno;
        undoInPlace();
        finished_ = true;
        raiseFor(error, target_);
    }
}

void FileSave::keepOldContents() {
    oldContents_ = oldContentsBeside(target_, fd_.get(), oldCopy_);
    if (oldContents_.get() >= 0) return;
    oldCopy_.clear();
    // Where no file can be made beside it, the copy is kept in memory: it survives a failed
    // write, though not a crash.
    oldContents_ = OwnedFd(::memfd_create("old contents", MFD_CLOEXEC));
    if (oldContents_.get() < 0 || !copyAll(fd_.get(), oldContents_.get())) raiseFor(errno, target_);
}

void FileSave::undoInPlace() {
    // A copy that could not be put back is the only whole copy left: it stays beside the file.
    if (putBack(fd_.get(), oldContents_.get()) && !oldCopy_.empty()) ::unlink(oldCopy_.c_str());
}

FileSave::~FileSave() {
    if (finished_) return;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    else if (fd_.get() >= 0)
        undoInPlace();
}

int FileSave::append(std::string_view bytes) {
    if (!writeAllAt(fd_.get(), bytes.data(), bytes.size(), off_t(written_))) return errno;
    written_ += static_cast<long long>(bytes.size());
    return 0;
}

int FileSave::finish() {
    if (::fsync(fd_.get()) != 0) return errno;
    if (temporary_.empty()) {
        finished_ = true;
        if (!oldCopy_.empty()) ::unlink(oldCopy_.c_str());
        return 0;
    }
    if (!fd_.close() || ::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
    finished_ = true;
    return 0;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    FileSave save(path);
    if (int error = save.append(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        raiseFor(error, save.target());
    if (int error = save.finish()) raiseFor(error, save.target());
}

}  // namespace kalv::app
