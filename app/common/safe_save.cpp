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

// Writes the bytes into a new file beside the target and renames it over the target. `old`
// is the file replaced, whose mode and group the new one takes; nullptr for a new file, which
// gets the mode the umask gives. False, with nothing changed, when the folder takes no new
// file or the group cannot be kept; raises when the writing itself fails.
bool replaceAtomically(const std::string& target, const QByteArray& bytes, const struct stat* old) {
    std::string temp;
    OwnedFd fd(createBeside(target, old ? S_IRUSR | S_IWUSR : 0666, temp));
    if (fd.get() < 0) {
        if (!old) raiseFor(errno, target);
        return false;
    }
    auto fail = [&temp](int e) {
        ::unlink(temp.c_str());
        return e;
    };
    if (old) {
        struct stat made {};
        if (::fstat(fd.get(), &made) != 0) raiseFor(fail(errno), target);
        if (made.st_gid != old->st_gid && ::fchown(fd.get(), uid_t(-1), old->st_gid) != 0) {
            fail(0);
            return false;
        }
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0) raiseFor(fail(errno), target);
    }
    if (!writeAllAt(fd.get(), bytes.constData(), std::size_t(bytes.size()), 0) ||
        ::fsync(fd.get()) != 0 || !fd.close())
        raiseFor(fail(errno), target);
    if (::rename(temp.c_str(), target.c_str()) != 0) raiseFor(fail(errno), target);
    return true;
}

// Writes the bytes into the existing file itself, keeping a copy of its old contents that is
// put back when the writing fails.
void rewriteInPlace(const std::string& target, const QByteArray& bytes) {
    OwnedFd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) raiseFor(errno, target);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) raiseFor(errno, target);
    if (!S_ISREG(st.st_mode)) raiseError(err::PathFileAccess);

    OwnedFd copy(::memfd_create("old contents", MFD_CLOEXEC));
    if (copy.get() < 0 || !copyAll(fd.get(), copy.get())) raiseFor(errno, target);

    if (::ftruncate(fd.get(), 0) == 0 &&
        writeAllAt(fd.get(), bytes.constData(), std::size_t(bytes.size()), 0) &&
        ::fsync(fd.get()) == 0)
        return;
    const int error = errno;
    // Puts the old contents back; a second failure cannot be helped, the first is reported.
    if (::ftruncate(fd.get(), 0) == 0 && copyAll(copy.get(), fd.get())) ::fsync(fd.get());
    raiseFor(error, target);
}

}  // namespace

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    const std::string target = endOfLinks(QFile::encodeName(path).toStdString());
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) raiseFor(errno, target);
        replaceAtomically(target, bytes, nullptr);
        return;
    }
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) raiseError(err::PathFileAccess);
    // Replacing the file is safe only where the new file would be the same file to every
    // user and every name: the user's own, with no other hard link.
    if (st.st_uid == ::geteuid() && st.st_nlink == 1 && replaceAtomically(target, bytes, &st))
        return;
    rewriteInPlace(target, bytes);
}

}  // namespace kalv::app
