#include "common/safe_save.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <random>
#include <string>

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

// A new file beside the target, under a name of its own; -1 with errno set when the folder
// takes no new file. The mode is the umask's share of `mode`.
int createBeside(const std::string& target, mode_t mode, std::string& name) {
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp" + std::to_string(::getpid()) + '-' + std::to_string(generator());
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A new file beside the target for the atomic way, given the old file's mode and group (`old`
// nullptr for a new file, which gets the mode the umask gives). An empty descriptor, with nothing
// left behind, when the folder takes no new file or the group cannot be kept.
OwnedFd temporaryBeside(const std::string& target, const struct stat* old, std::string& name) {
    OwnedFd fd(createBeside(target, old ? S_IRUSR | S_IWUSR : 0666, name));
    if (fd.get() < 0 || !old) return fd;
    struct stat made {};
    const bool kept =
        ::fstat(fd.get(), &made) == 0 &&
        (made.st_gid == old->st_gid || ::fchown(fd.get(), uid_t(-1), old->st_gid) == 0) &&
        ::fchmod(fd.get(), old->st_mode & 07777) == 0;
    if (kept) return fd;
    ::unlink(name.c_str());
    return OwnedFd();
}

// Puts the old contents back into the file written in place; a second failure cannot be
// helped, the first is the one reported.
void putBack(int fd, int oldContents) {
    if (::ftruncate(fd, 0) == 0 && copyAll(oldContents, fd)) ::fsync(fd);
}

}  // namespace

FileSave::FileSave(const QString& path)
    : target_(endOfLinks(QFile::encodeName(path).toStdString())) {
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
    oldContents_ = OwnedFd(::memfd_create("old contents", MFD_CLOEXEC));
    if (oldContents_.get() < 0 || !copyAll(fd_.get(), oldContents_.get())) raiseFor(errno, target_);
    if (::ftruncate(fd_.get(), 0) != 0) {
        const int error = errno;
        putBack(fd_.get(), oldContents_.get());
        finished_ = true;
        raiseFor(error, target_);
    }
}

FileSave::~FileSave() {
    if (finished_) return;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    else if (fd_.get() >= 0)
        putBack(fd_.get(), oldContents_.get());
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
