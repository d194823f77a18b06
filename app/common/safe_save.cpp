#include "common/safe_save.h"

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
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

// The mark between the part of a name that stands for the saved file and the number of the
// process that made the file: a temporary file (of the atomic way, or a copy being written), and
// a whole copy of the old contents of a file written in place.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kOldContentsMark = ".old";

// The folder a path lies in and its last part.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A 64-bit FNV-1a hash of the text, in 16 hexadecimal digits.
std::string hashText(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) out[std::size_t(i)] = digits[hash & 15];
    return out;
}

// The first bytes of a name, up to `bytes` and never in the middle of a UTF-8 character.
std::string startOf(const std::string& name, std::size_t bytes) {
    if (name.size() <= bytes) return name;
    while (bytes > 0 && (std::uint8_t(name[bytes]) & 0xC0) == 0x80) --bytes;
    return name.substr(0, bytes);
}

// The part of a helper file's name that stands for the saved file: its own name when that is
// short, else the name's start and a hash of the whole name, so that the helper's name (this,
// a mark and two numbers, at most 90 bytes) stays within the system's limit of 255 bytes
// whatever the file's name.
constexpr std::size_t kLongestNameKept = 64;
constexpr std::size_t kStartOfLongName = 40;
std::string stemBeside(const std::string& target) {
    const std::string name = lastPart(target);
    if (name.size() <= kLongestNameKept) return name;
    return startOf(name, kStartOfLongName) + '~' + hashText(name);
}

// The same for a copy kept in the user's own folder of copies, where files of any folder meet:
// the name's start and a hash of the file's whole path.
std::string stemInCopiesFolder(const std::string& target) {
    std::string folder = folderOf(target);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    return startOf(lastPart(target), kStartOfLongName) + '~' +
           hashText(folder + '/' + lastPart(target));
}

// The user's own folder for copies of old contents that cannot lie beside their file:
// $XDG_STATE_HOME/kalveno/old-contents, else ~/.local/state/kalveno/old-contents. Empty when
// there is no home to put it in.
std::string copiesFolder() {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* user = ::getpwuid(::geteuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return {};
        state = std::string(home) + "/.local/state";
    }
    return state + "/kalveno/old-contents";
}

// Makes the folder and the folders above it that are missing, each readable by the user alone.
bool makeFolders(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    const std::string above = folderOf(folder);
    if (above != folder && !makeFolders(above)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// A new file in the folder named STEM + mark + PID-N, open for reading and writing; -1 with
// errno set when the folder takes no new file. The mode is the umask's share of `mode`.
int createIn(const std::string& folder, const std::string& stem, std::string_view mark, mode_t mode,
             std::string& name) {
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + '/' + stem + std::string(mark) + std::to_string(::getpid()) + '-' +
               std::to_string(generator());
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes a name made or removed in the folder last through a crash of the system.
void syncFolder(const std::string& path) {
    const OwnedFd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

// The process number in a name STEM + mark + PID-N of a helper file of the saved file; 0 for
// any other name.
pid_t helperOwner(std::string_view name, std::string_view stem, std::string_view mark) {
    if (!name.starts_with(stem) || !name.substr(stem.size()).starts_with(mark)) return 0;
    const std::string_view rest = name.substr(stem.size() + mark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return pid_t(std::stol(std::string(rest.substr(0, dash))));
}

// The helper files of the saved file in the folder that carry the mark: regular files (only the
// user's own unless `anyOwner`), with the process number each names.
std::vector<std::pair<std::string, pid_t>> helpersIn(const std::string& folder,
                                                     const std::string& stem, std::string_view mark,
                                                     bool anyOwner) {
    std::vector<std::pair<std::string, pid_t>> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = helperOwner(entry->d_name, stem, mark);
        if (owner <= 0) continue;
        const std::string path = folder + '/' + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (anyOwner || st.st_uid == ::geteuid()))
            found.emplace_back(path, owner);
    }
    ::closedir(dir);
    return found;
}

// Removes the helper files with the mark that saves of the file left when their process died:
// the user's own, of a process that no longer runs. A file of a live process, or of another
// user, may belong to a save in progress and stays.
void removeHelpersOfDeadSaves(const std::string& folder, const std::string& stem,
                              std::string_view mark) {
    if (folder.empty()) return;
    for (const auto& [path, owner] : helpersIn(folder, stem, mark, false)) {
        if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        ::unlink(path.c_str());
    }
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

// The access control list of a file, the extended attribute the system keeps it in.
constexpr const char* kAccessList = "system.posix_acl_access";

// Gives the new file the extended attributes of the old one, its access control list among
// them (set after the mode, which would otherwise overwrite the list's mask), and takes from it
// a list the old file lacks (a new file inherits its folder's default list), so that it grants
// no access the old file did not. False when an attribute cannot be read, given or taken.
bool copyAttributes(const std::string& from, const std::string& to, mode_t mode) {
    const auto names = attributeNames(from);
    if (!names) return false;
    for (const std::string& name : *names) {
        const auto value = attributeValue(from, name);
        if (!value) return false;
        if (attributeValue(to, name) == value) continue;  // given by the system already
        if (::setxattr(to.c_str(), name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    if (std::find(names->begin(), names->end(), kAccessList) == names->end() &&
        attributeValue(to, kAccessList)) {
        // Without its list the file's group bits are the group's own again, not the list's mask.
        if (::removexattr(to.c_str(), kAccessList) != 0 || ::chmod(to.c_str(), mode) != 0)
            return false;
    }
    return true;
}

// Gives a new file the old file's group, mode and extended attributes; false when one of them
// cannot be given.
bool giveAccessOf(int fd, const std::string& name, const std::string& target,
                  const struct stat& old) {
    struct stat made {};
    return ::fstat(fd, &made) == 0 &&
           (made.st_gid == old.st_gid || ::fchown(fd, uid_t(-1), old.st_gid) == 0) &&
           ::fchmod(fd, old.st_mode & 07777) == 0 &&
           copyAttributes(target, name, old.st_mode & 07777);
}

// A copy that another user's save made belongs to that user: the file's owner is let in through
// an entry of the copy's access control list with what the owner's bits gave on the file (where
// the file has no list of its own, which the copy then has already, and the file system keeps
// lists).
void letOwnerIn(int fd, const struct stat& old) {
    struct stat made {};
    if (::fstat(fd, &made) != 0 || made.st_uid == old.st_uid) return;
    if (::fgetxattr(fd, kAccessList, nullptr, 0) >= 0) return;
    const auto bits = [&old](int shift) { return std::uint16_t((old.st_mode >> shift) & 7); };
    constexpr std::uint32_t noId = 0xFFFFFFFF;
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {{0x01, bits(6), noId},
                   {0x02, bits(6), std::uint32_t(old.st_uid)},
                   {0x04, bits(3), noId},
                   {0x10, std::uint16_t(bits(6) | bits(3)), noId},
                   {0x20, bits(0), noId}};
    std::string list;
    const auto put = [&list](auto value) {
        list.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(std::uint32_t(2));  // the version of the list's form
    for (const auto& entry : entries) {
        put(entry.tag);
        put(entry.permissions);
        put(entry.id);
    }
    ::fsetxattr(fd, kAccessList, list.data(), list.size(), 0);
}

// A new file beside the target for the atomic way, given the old file's mode, group and extended
// attributes (`old` nullptr for a new file, which gets the mode the umask gives). An empty
// descriptor, with nothing left behind, when the folder takes no new file or the group or an
// attribute cannot be kept.
OwnedFd temporaryBeside(const std::string& target, const struct stat* old, std::string& name) {
    OwnedFd fd(createIn(folderOf(target), stemBeside(target), kTemporaryMark,
                        old ? S_IRUSR | S_IWUSR : 0666, name));
    if (fd.get() < 0 || !old || giveAccessOf(fd.get(), name, target, *old)) return fd;
    ::unlink(name.c_str());
    return OwnedFd();
}

// Puts the old contents back into the file written in place; false when that fails too (the
// first failure is the one reported).
bool putBack(int fd, int oldContents) {
    return ::ftruncate(fd, 0) == 0 && copyAll(oldContents, fd) && ::fsync(fd) == 0;
}

// A whole copy of the old contents in the folder, one that outlives a crash: written under a
// temporary name, given as much of the file's access as the user may give (its owner, group,
// mode and access control list, so that whoever could read the file can read the copy), synced,
// and only then given its name STEM.oldPID-N, so that a file of that name is always whole. An
// empty descriptor, with nothing left behind, when the folder takes no new file or the copy
// cannot be written.
OwnedFd wholeCopyIn(const std::string& folder, const std::string& stem, const std::string& target,
                    int from, const struct stat& old, std::string& name) {
    std::string writing;
    OwnedFd copy(createIn(folder, stem, kTemporaryMark, S_IRUSR | S_IWUSR, writing));
    if (copy.get() < 0) return copy;
    name = writing;
    name.replace(folder.size() + 1 + stem.size(), kTemporaryMark.size(), kOldContentsMark);
    struct stat access = old;
    access.st_mode &= 0777;  // a copy is never run, nor run as its owner
    if (old.st_uid != ::geteuid()) (void)!::fchown(copy.get(), old.st_uid, uid_t(-1));
    giveAccessOf(copy.get(), writing, target, access);  // as far as the user may
    letOwnerIn(copy.get(), access);
    if (copyAll(from, copy.get()) && ::fsync(copy.get()) == 0 &&
        ::rename(writing.c_str(), name.c_str()) == 0) {
        syncFolder(name);
        return copy;
    }
    const int error = errno;
    ::unlink(writing.c_str());
    errno = error;
    return OwnedFd();
}

// The copies of the saved file's old contents that saves left: beside it (a colleague's save's
// too) and in the folder of copies.
std::vector<std::string> copiesOf(const std::string& target) {
    std::vector<std::string> copies;
    for (const auto& [path, owner] :
         helpersIn(folderOf(target), stemBeside(target), kOldContentsMark, true))
        copies.push_back(path);
    const std::string folder = copiesFolder();
    if (!folder.empty()) {
        for (const auto& [path, owner] :
             helpersIn(folder, stemInCopiesFolder(target), kOldContentsMark, true))
            copies.push_back(path);
    }
    return copies;
}

}  // namespace

FileSave::FileSave(const QString& path)
    : target_(endOfLinks(QFile::encodeName(path).toStdString())) {
    removeHelpersOfDeadSaves(folderOf(target_), stemBeside(target_), kTemporaryMark);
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
    keepOldContents(opened);
    if (::ftruncate(fd_.get(), 0) != 0) {
        const int error = errno;
        undoInPlace();
        finished_ = true;
        raiseFor(error, target_);
    }
}

void FileSave::keepOldContents(const struct stat& old) {
    // The file is not cut before a whole copy of it is on disk: beside it, else (a folder the
    // user cannot write to, a full drive) in the user's own folder of copies; the save is
    // refused when neither takes it.
    const std::string beside = folderOf(target_);
    oldContents_ = wholeCopyIn(beside, stemBeside(target_), target_, fd_.get(), old, oldCopy_);
    if (oldContents_.get() >= 0) return;
    const std::string folder = copiesFolder();
    if (!folder.empty() && makeFolders(folder)) {
        oldContents_ =
            wholeCopyIn(folder, stemInCopiesFolder(target_), target_, fd_.get(), old, oldCopy_);
        if (oldContents_.get() >= 0) return;
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    throw RunError(err::PermissionDenied,
                   QStringLiteral("No copy of the file's old contents could be kept before it "
                                  "is written, neither in \"%1\" nor in \"%2\" (%3).  The "
                                  "file was not changed.")
                       .arg(pathText(beside), pathText(folder), reason));
}

void FileSave::undoInPlace() {
    // A copy that could not be put back is the only whole copy left: it stays.
    if (putBack(fd_.get(), oldContents_.get())) ::unlink(oldCopy_.c_str());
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
        ::unlink(oldCopy_.c_str());
    } else {
        if (!fd_.close() || ::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
    }
    finished_ = true;
    // The file is whole now: the copies that saves killed before their end left are not needed.
    removeHelpersOfDeadSaves(folderOf(target_), stemBeside(target_), kOldContentsMark);
    const std::string folder = copiesFolder();
    removeHelpersOfDeadSaves(folder, stemInCopiesFolder(target_), kTemporaryMark);
    removeHelpersOfDeadSaves(folder, stemInCopiesFolder(target_), kOldContentsMark);
    return 0;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    FileSave save(path);
    if (int error = save.append(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        raiseFor(error, save.target());
    if (int error = save.finish()) raiseFor(error, save.target());
}

QString WholeCopyOfOldContents(const QString& path) {
    std::string target;
    try {
        target = endOfLinks(QFile::encodeName(path).toStdString());
    } catch (const RunError&) {
        return {};
    }
    std::string newest;
    timespec newestTime{};
    for (const std::string& copy : copiesOf(target)) {
        struct stat st {};
        if (::stat(copy.c_str(), &st) != 0) continue;
        const bool newer =
            newest.empty() || st.st_mtim.tv_sec > newestTime.tv_sec ||
            (st.st_mtim.tv_sec == newestTime.tv_sec && st.st_mtim.tv_nsec > newestTime.tv_nsec);
        if (newer) {
            newest = copy;
            newestTime = st.st_mtim;
        }
    }
    return newest.empty() ? QString() : pathText(newest);
}

}  // namespace kalv::app
