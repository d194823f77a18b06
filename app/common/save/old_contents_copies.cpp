#include "common/save/old_contents_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "common/owned_fd.h"
#include "kalv/platform/environment_folder.h"

namespace kalv::app {

namespace {

// The extended attribute in which a file keeps when the last save of it that ended began.
constexpr const char* kEndedSave = "user.kalveno.saved";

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

// When the last save of the open file that ended began; 0 when none has recorded it.
long long lastEndedSave(int fd) {
    char text[32] = {};
    const ssize_t n = ::fgetxattr(fd, kEndedSave, text, sizeof text - 1);
    long long began = 0;
    if (n > 0) std::from_chars(text, text + n, began);
    return began;
}

// Whether two open files hold the same bytes.
bool sameContents(int a, int b) {
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
    char bufA[65536], bufB[65536];
    for (off_t offset = 0; offset < sa.st_size;) {
        const ssize_t n = ::pread(a, bufA, sizeof bufA, offset);
        if (n <= 0 || ::pread(b, bufB, std::size_t(n), offset) != n ||
            std::memcmp(bufA, bufB, std::size_t(n)) != 0)
            return false;
        offset += n;
    }
    return true;
}

// The newest copy in the folder made of the file `identity` by a save begun after `ended`.
void newestCopyIn(const Folder& folder, const std::string& identity, long long ended,
                  std::optional<CopyOfUnfinishedSave>& newest) {
    if (!folder.isOpen()) return;
    for (const std::string& name : folder.names()) {
        const auto copy = readCopyName(name);
        if (!copy || copy->file != identity || copy->began <= ended) continue;
        if (newest && newest->began >= copy->began) continue;
        struct stat st {};
        if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        newest = CopyOfUnfinishedSave{folder.pathOf(name), copy->began};
    }
}

}  // namespace

std::string copiesFolder() {
    std::string state = env::AbsoluteFolder("XDG_STATE_HOME");
    if (state.empty()) {
        const std::string home = env::HomeFolder();
        if (home.empty()) return {};
        state = home + "/.local/state";
    }
    return state + "/kalveno/old-contents";
}

Folder openCopiesFolder() {
    const std::string path = copiesFolder();
    if (path.empty()) {
        errno = ENOENT;
        return Folder();
    }
    if (!makeFolders(path)) return Folder();
    Folder folder = Folder::open(path, false);
    struct stat st {};
    if (folder.isOpen() && (::fstat(folder.fd(), &st) != 0 || st.st_uid != ::geteuid())) {
        errno = EACCES;
        return Folder();
    }
    return folder;
}

long long timeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

std::string fileIdentity(int fd) {
    struct statx st {};
    std::string text;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) == 0) {
        text = std::to_string(st.stx_dev_major) + ':' + std::to_string(st.stx_dev_minor) + ':' +
               std::to_string(st.stx_ino);
        if (st.stx_mask & STATX_BTIME)
            text += ':' + std::to_string(st.stx_btime.tv_sec) + '.' +
                    std::to_string(st.stx_btime.tv_nsec);
    } else {
        struct stat plain {};
        ::fstat(fd, &plain);
        text = std::to_string(plain.st_dev) + ':' + std::to_string(plain.st_ino);
    }
    return hashText(text);
}

void recordEndedSave(int fd, long long began) {
    const std::string text = std::to_string(began);
    ::fsetxattr(fd, kEndedSave, text.data(), text.size(), 0);
}

Helper keepWholeCopy(const Folder& folder, const std::string& stem, int from,
                     const struct stat& old, const CopyName& copy) {
    Helper helper = Helper::make(folder, stem, S_IRUSR | S_IWUSR);
    if (!helper.isOpen()) return helper;
    struct stat access = old;
    access.st_mode &= 0777;             // a copy is never run, nor run as its owner
    helper.giveAccessOf(from, access);  // as far as the user may
    helper.letOwnerOf(from, access);
    if (copyAll(from, helper.fd()) && helper.sync(DurableStep::CopySynced) &&
        helper.nameAs(copyName(stem, copy))) {
        folder.sync();
        return helper;
    }
    const int error = errno;
    helper = Helper();  // removed, with whatever name it had
    errno = error;
    return helper;
}

bool putBack(int fd, int copy) {
    return ::ftruncate(fd, 0) == 0 && copyAll(copy, fd) && ::fsync(fd) == 0;
}

std::optional<CopyOfUnfinishedSave> copyOfUnfinishedSave(const std::string& target) {
    const OwnedFd file(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const std::string identity = fileIdentity(file.get());
    const long long ended = lastEndedSave(file.get());
    std::optional<CopyOfUnfinishedSave> newest;
    newestCopyIn(Folder::open(folderOf(target)), identity, ended, newest);
    const std::string copies = copiesFolder();
    if (!copies.empty()) newestCopyIn(Folder::open(copies, false), identity, ended, newest);
    if (!newest) return {};
    // A file that holds the copy's contents again (copied back) has nothing to take back.
    const OwnedFd copy(
        ::open(newest->path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (copy.get() >= 0 && sameContents(file.get(), copy.get())) return {};
    return newest;
}

}  // namespace kalv::app
