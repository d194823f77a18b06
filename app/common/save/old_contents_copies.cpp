#include "common/save/old_contents_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "common/owned_fd.h"
#include "common/save/colleague_copy_access.h"
#include "common/save/file_permissions.h"
#include "common/save/helper_cleanup.h"
#include "kalv/platform/environment_folder.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

// The extended attribute in which a file keeps when the last save of it that ended began.
constexpr const char* kEndedSave = "user.kalveno.saved";

// When the last save of the open file that ended began; 0 when none has recorded it.
long long lastEndedSave(int fd) {
    char text[32] = {};
    const ssize_t n = ::fgetxattr(fd, kEndedSave, text, sizeof text - 1);
    long long began = 0;
    if (n > 0) std::from_chars(text, text + n, began);
    return began;
}

// A colleague's copy that could not be given a list (the file system keeps none) has at first
// the colleague's mode, or the file's where it has the file's group: it gets one that lets in
// no one the file shut out.
void limitListlessColleagueCopy(int copy, const struct stat& old) {
    struct stat made {};
    if (::fstat(copy, &made) != 0 || made.st_uid == old.st_uid ||
        ::fgetxattr(copy, access_list::kAttribute, nullptr, 0) >= 0)
        return;
    ::fchmod(copy, ColleagueCopyMode(old.st_mode, made.st_gid == old.st_gid));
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

// What File Open knows of the file it looks for copies of.
struct FileOpenLooksAt {
    struct stat status {};
    Grants grants;
    std::string identity;
    long long ended = 0;  // when the last save of it that ended began
    long long now = 0;
};

// Whether a save by the copy's owner could have made the copy: the owner could write the file
// (its owner, root, the user who looks, or one whom the file's mode or list lets write, with
// the groups the user database gives them). Anyone may give a file of theirs a copy's name.
bool couldHaveSaved(uid_t copyOwner, const FileOpenLooksAt& file) {
    if (copyOwner == file.status.st_uid || copyOwner == 0 || copyOwner == ::geteuid()) return true;
    return (PermissionsFor(file.grants, file.status.st_uid, file.status.st_gid, copyOwner,
                           GroupsOfUser(copyOwner)) &
            kMayWrite) != 0;
}

// Whether the folder of copies is one a copy may be kept in and taken from: the user's own, and
// not one others may write to, who could take a copy away while it is the only whole one or put
// in one of their own (whom its group lets write is the user's own choice).
bool copiesFolderOfUsersOwn(const Folder& folder) {
    struct stat st {};
    return folder.isOpen() && ::fstat(folder.fd(), &st) == 0 && st.st_uid == ::geteuid() &&
           (st.st_mode & S_IWOTH) == 0;
}

// The newest copy in the folder made of the file by a save begun after its last ended save
// and not after now, by a user who could have saved it. Only a regular file with no other hard
// link is a copy a save made: a hard link keeps the owner of the file it links to.
void newestCopyIn(const Folder& folder, const FileOpenLooksAt& file,
                  std::optional<CopyOfUnfinishedSave>& newest) {
    if (!folder.isOpen()) return;
    for (const std::string& name : folder.names()) {
        const auto copy = readCopyName(name);
        if (!copy || copy->file != file.identity || copy->began <= file.ended ||
            copy->began > file.now)
            continue;
        if (newest && newest->began >= copy->began) continue;
        struct stat st {};
        if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_nlink != 1 || !couldHaveSaved(st.st_uid, file))
            continue;
        newest = CopyOfUnfinishedSave{folder.pathOf(name), copy->began, st.st_uid};
    }
}

// Opens the regular file at `path` (not through a link) for reading, `st` its status; not open
// for anything else.
OwnedFd openRegularFile(const std::string& path, struct stat& st) {
    OwnedFd file = paths::OpenEntryForReading(AT_FDCWD, path, paths::LastLink::Keep);
    if (file.get() >= 0 && (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)))
        return OwnedFd();
    return file;
}

// The copies of the file (`target`, of `identity`) in its folder and in the user's folder of
// copies that a save begun at `now` removes when it ends, as that save opens the folders: oldest
// first.
std::vector<std::string> copiesOfDeadSavesOf(const std::string& target, const std::string& identity,
                                             long long now) {
    std::vector<std::pair<long long, std::string>> found;
    const std::string folder = folderOf(target);
    const Folder home = Folder::open(folder);
    const auto take = [&](const Folder& opened, const std::string& stem) {
        for (const std::string& name : copiesOfDeadSaves(opened, {home, identity, stem}, now))
            found.emplace_back(readCopyName(name)->began, opened.pathOf(name));
    };
    take(home, stemBeside(target));
    const std::string copies = copiesFolder();
    if (!copies.empty() && copies != folder)
        take(Folder::open(copies, false), stemInCopiesFolder(target));
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> paths;
    for (auto& [began, path] : found) paths.push_back(std::move(path));
    return paths;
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
    // Made where missing, each folder readable by the user alone, by the walk every path the
    // program writes to is reached by; the folder itself is never a link.
    paths::Walked walked = paths::WalkToFolder(path, paths::LastLink::Keep, true, 0700);
    if (!walked.ok()) {
        errno = walked.refusal ? EACCES : walked.error;
        return Folder();
    }
    Folder folder(std::move(walked.folder), path);
    if (!copiesFolderOfUsersOwn(folder)) {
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

namespace {

// The identity of the entry `name` of the folder open as `at` (with AT_EMPTY_PATH in `flags`,
// of the file open as `at`).
std::string identityAt(int at, const char* name, int flags) {
    struct statx st {};
    std::string text;
    if (::statx(at, name, flags, STATX_INO | STATX_BTIME, &st) == 0) {
        text = std::to_string(st.stx_dev_major) + ':' + std::to_string(st.stx_dev_minor) + ':' +
               std::to_string(st.stx_ino);
        if (st.stx_mask & STATX_BTIME)
            text += ':' + std::to_string(st.stx_btime.tv_sec) + '.' +
                    std::to_string(st.stx_btime.tv_nsec);
    } else {
        struct stat plain {};
        ::fstatat(at, name, &plain, flags);
        text = std::to_string(plain.st_dev) + ':' + std::to_string(plain.st_ino);
    }
    return hashText(text);
}

}  // namespace

std::string fileIdentity(int fd) { return identityAt(fd, "", AT_EMPTY_PATH); }

std::set<std::string> identitiesIn(const Folder& folder) {
    std::set<std::string> identities;
    for (const std::string& name : folder.names())
        identities.insert(identityAt(folder.fd(), name.c_str(), AT_SYMLINK_NOFOLLOW));
    return identities;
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
    limitListlessColleagueCopy(helper.fd(), access);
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

bool putBack(OwnedFd& fd, int copy) {
    return cutAndReopen(fd) && copyAll(copy, fd.get()) && ::fsync(fd.get()) == 0;
}

std::optional<CopyOfUnfinishedSave> copyOfUnfinishedSave(const std::string& target) {
    struct stat st {};
    const OwnedFd file = openRegularFile(target, st);
    if (file.get() < 0) return {};
    const auto grants = GrantsOfFile(file.get(), st);
    if (!grants) return {};
    const FileOpenLooksAt looked{st, *grants, fileIdentity(file.get()), lastEndedSave(file.get()),
                                 timeNow()};
    std::optional<CopyOfUnfinishedSave> newest;
    newestCopyIn(Folder::open(folderOf(target)), looked, newest);
    const std::string copies = copiesFolder();
    if (!copies.empty()) {
        const Folder folder = Folder::open(copies, false);
        if (copiesFolderOfUsersOwn(folder)) newestCopyIn(folder, looked, newest);
    }
    if (!newest) return {};
    // A file that holds the copy's contents again (copied back) has nothing to take back.
    const OwnedFd copy = paths::OpenEntryForReading(AT_FDCWD, newest->path, paths::LastLink::Keep);
    if (copy.get() >= 0 && sameContents(file.get(), copy.get())) return {};
    return newest;
}

GoingWithASave copiesASaveRemoves(const std::string& target) {
    struct stat st {};
    const OwnedFd file = openRegularFile(target, st);
    if (file.get() < 0) return {};
    GoingWithASave going;
    going.paths = copiesOfDeadSavesOf(target, fileIdentity(file.get()), timeNow());
    for (const std::string& path : going.paths) {
        const OwnedFd copy = paths::OpenEntryForReading(AT_FDCWD, path, paths::LastLink::Keep);
        if (copy.get() >= 0 && sameContents(file.get(), copy.get())) continue;
        going.notHeldByTheFile.push_back(path);
        struct stat made {};
        if (copy.get() >= 0 && ::fstat(copy.get(), &made) == 0 && S_ISREG(made.st_mode) &&
            made.st_nlink == 1)
            going.toName.push_back(path);
    }
    return going;
}

nlink_t namesInOtherFolders(const std::string& target) {
    struct stat st {};
    const OwnedFd file = openRegularFile(target, st);
    if (file.get() < 0 || st.st_nlink <= 1) return 0;
    const Folder folder = Folder::open(folderOf(target));
    if (!folder.isOpen()) return 0;
    nlink_t here = 0;
    for (const std::string& name : folder.names()) {
        struct stat entry {};
        if (::fstatat(folder.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            entry.st_dev == st.st_dev && entry.st_ino == st.st_ino)
            ++here;
    }
    return here < st.st_nlink ? st.st_nlink - here : 0;
}

}  // namespace kalv::app
