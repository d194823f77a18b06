#include "kalv/platform/path_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>

#include "kalv/platform/shell_word.h"

namespace kalv::paths {

namespace {

// The most links one walk follows, as the system's own limit for a path.
constexpr int kMostLinks = 40;

// The kinds of file system, as statfs names them, that NTFS's two drivers give.
constexpr std::uint32_t kNtfsMagic = 0x5346544e;
constexpr std::uint32_t kNtfs3Magic = 0x7366746e;

// Whether the owner is the user or root, the only ones whose links are followed: another user's
// link could point anywhere the user may write.
bool userOrRoot(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Why the link whose status is `link`, an entry of the open folder `folder`, may not be
// followed; nothing when it may. Where the disk records owners the link's owner says who made
// it. Where it does not, the owner shown is the one the disk was mounted for, whoever made the
// link: then only a folder that no one but the user (or root) may write holds no link another
// user made (its group may, where it holds no one else).
std::optional<Refusal::Kind> linkRefused(int folder, const struct stat& link) {
    if (RecordsOwners(folder))
        return userOrRoot(link.st_uid) ? std::nullopt
                                       : std::optional(Refusal::Kind::AnotherUsersLink);
    struct stat st {};
    const bool othersMayWrite = ::fstat(folder, &st) != 0 || !userOrRoot(st.st_uid) ||
                                OtherWritersOf(folder, st) != OtherWriters::None;
    return othersMayWrite ? std::optional(Refusal::Kind::LinkOthersMayHaveMade) : std::nullopt;
}

// The names of a path, in order; "" and "." are left out.
void pushNames(std::string_view path, std::deque<std::string>& names, bool atFront) {
    std::deque<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        at = end + 1;
    }
    if (atFront)
        names.insert(names.begin(), parts.begin(), parts.end());
    else
        names.insert(names.end(), parts.begin(), parts.end());
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The folder part of a path's text, as shown when the walk goes up from it.
std::string parentText(const std::string& folder) {
    if (folder.empty() || folder == "/") return folder.empty() ? ".." : folder;
    const std::size_t slash = folder.rfind('/');
    const std::string last = folder.substr(slash == std::string::npos ? 0 : slash + 1);
    if (last == "..") return folder + "/..";
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : folder.substr(0, slash);
}

// Where the absolute `target` of a link in the open `folder`, on a disk that records no owners,
// names a place on that very disk: where the path reaches as this machine walks it (a folder
// where `folderWanted`, else a name in a folder), where that is on the disk. Empty where it is
// not: a path of the machine that made the link, or of where the disk was mounted before, shows
// nothing of which place on the disk it meant, whatever names the disk shares with it.
std::string targetOnTheDisk(int folder, const std::string& target, bool folderWanted);

// The first link the walk followed on a disk that does not record who made its entries.
struct CarriedLink {
    dev_t disk;
    std::string path;
    bool onTheWay;
};

// The walk's state: the folder reached so far, and the names still to walk.
struct Walk {
    OwnedFd at;
    std::string atPath;
    std::deque<std::string> rest;
    int links = 0;
    int error = 0;
    std::optional<Refusal> refusal;
    // Once a link on a disk that records no owners is followed, everything the walk reaches
    // (each folder, and the entry at the last name) must be on that link's disk: whoever made the
    // link could write anything there anyway, but nothing off it. An absolute target starts at
    // "/", off the disk: the paths a carried disk's links name are those of wherever they were
    // made.
    std::optional<CarriedLink> carried;

    // Whether the device `device` of what was reached keeps the walk on the carried link's disk;
    // refused when it does not.
    bool onTheDisk(dev_t device) {
        if (!carried || device == carried->disk) return true;
        refusal = Refusal{
            Refusal::Kind::LinkLeadsOffTheDisk, carried->path, 0, false, 0, carried->onTheWay};
        return false;
    }
    bool folderOnTheDisk() {
        struct stat st {};
        if (!carried) return true;
        if (::fstat(at.get(), &st) != 0) {
            error = errno;
            return false;
        }
        return onTheDisk(st.st_dev);
    }

    // Starts at "/" for an absolute path, at the current folder for any other.
    void startAt(std::string_view path) {
        const bool absolute = !path.empty() && path.front() == '/';
        at = OwnedFd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        atPath = absolute ? "/" : "";
        if (at.get() < 0) error = errno;
    }

    // Starts the walk of a whole path; false (error set) when it cannot start.
    bool begin(const std::string& path) {
        if (path.empty()) {
            error = ENOENT;
            return false;
        }
        startAt(path);
        pushNames(path, rest, false);
        return error == 0;
    }

    // Goes on from the link `link` (open as itself) of the folder reached: its target's names
    // come before those still to walk. False when it may not be followed.
    bool follow(int link, const std::string& linkPath, const struct stat& st, bool onTheWay) {
        if (const auto server = AnotherUserServes(at.get())) {
            refusal = Refusal{
                Refusal::Kind::LinkOnAnotherUsersDisk, linkPath, *server, false, 0, onTheWay};
            return false;
        }
        if (const auto refused = linkRefused(at.get(), st)) {
            refusal = Refusal{*refused, linkPath, st.st_uid, false, 0, onTheWay};
            return false;
        }
        if (++links > kMostLinks) {
            error = ELOOP;
            return false;
        }
        if (!carried && !RecordsOwners(at.get()))
            carried = CarriedLink{st.st_dev, linkPath, onTheWay};
        // Read through the descriptor of the very link whose owner was judged.
        std::string target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlinkat(link, "", target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        target.resize(std::size_t(n));
        if (target.empty()) {
            error = ENOENT;
            return false;
        }
        if (target.front() == '/' && !RecordsOwners(at.get())) {
            refusal =
                Refusal{Refusal::Kind::AbsoluteLinkOnTheDisk, linkPath, 0, false, 0, onTheWay};
            refusal->onTheDisk = targetOnTheDisk(at.get(), target, onTheWay);
            return false;
        }
        pushNames(target, rest, true);
        if (target.front() == '/') startAt(target);
        return error == 0 && folderOnTheDisk();
    }

    // Walks the next name as a folder on the way: true once it is reached, or a link to
    // follow was taken.
    bool step(bool makeMissing, mode_t mode, bool mayFollow = true) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == "..") {
            at = OwnedFd(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (at.get() < 0) error = errno;
            atPath = parentText(atPath);
            return error == 0 && folderOnTheDisk();
        }
        const std::string namePath = joined(atPath, name);
        OwnedFd next(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0 && errno == ENOENT && makeMissing) {
            // A folder the system makes is its own: no one else may write in it, whatever the
            // umask.
            if (::mkdirat(at.get(), name.c_str(), mode & ~kOthersWrite) != 0 && errno != EEXIST) {
                error = errno;
                return false;
            }
            next = OwnedFd(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st {};
        if (next.get() < 0 || ::fstat(next.get(), &st) != 0) {
            error = errno;
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            if (mayFollow) return follow(next.get(), namePath, st, true);
            error = ELOOP;
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            error = ENOTDIR;
            return false;
        }
        at = std::move(next);
        atPath = namePath;
        return onTheDisk(st.st_dev);
    }

    // Walks every name left but the last, which it returns.
    std::optional<std::string> toLastName(bool makeMissing, mode_t mode) {
        while (error == 0 && !refusal && rest.size() > 1) step(makeMissing, mode);
        if (error != 0 || refusal) return std::nullopt;
        return rest.empty() ? std::string() : rest.front();
    }
};

// Opens the folder reached for reading, so that it can be synced and listed; a folder the user
// may only pass through stays open as a folder to work in.
OwnedFd openedForReading(OwnedFd at) {
    OwnedFd readable(::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.get() >= 0 ? std::move(readable) : std::move(at);
}

Walked walked(Walk& walk, std::string name) {
    struct stat entry {};
    if (walk.error == 0 && !walk.refusal && walk.carried && !name.empty() &&
        ::fstatat(walk.at.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
        walk.onTheDisk(entry.st_dev);
    Walked result;
    result.error = walk.error;
    result.refusal = std::move(walk.refusal);
    if (!result.ok()) return result;
    result.folder = openedForReading(std::move(walk.at));
    result.folderPath = walk.atPath.empty() ? std::string(".") : walk.atPath;
    result.name = std::move(name);
    return result;
}

}  // namespace

std::string UserName(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    return entry ? std::string(entry->pw_name) : std::to_string(user);
}

bool RecordsOwners(int fd) {
    struct statfs fs {};
    // A disk whose kind cannot be told is taken for one that records no owners: the walk then
    // follows fewer links, never more.
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
        case MSDOS_SUPER_MAGIC:  // FAT, by the kernel's vfat and msdos
        case EXFAT_SUPER_MAGIC:
        case kNtfsMagic:
        case kNtfs3Magic:
        case SMB_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:  // without Unix extensions every entry is the mount's; with
        case SMB2_SUPER_MAGIC:  // them, the server's numbers, which are not this system's users
            return false;
        // A FUSE file system shows whatever owner its program gives: ntfs-3g, exfat-fuse and
        // fusefat one user for every entry, others (sshfs) another system's numbers. The mount
        // table does not tell them apart (ntfs-3g on an image file shows as plain "fuse", with
        // no subtype), so no FUSE file system is taken to record owners.
        case FUSE_SUPER_MAGIC:
            return false;
        default:
            return true;
    }
}

bool IsOwnDescriptorFolder(int folder) {
    struct stat at {};
    if (::fstat(folder, &at) != 0) return false;
    // The folder is held open, so its entry in /proc keeps the number it was looked up with.
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat st {};
        if (::stat(own, &st) == 0 && st.st_dev == at.st_dev && st.st_ino == at.st_ino) return true;
    }
    return false;
}

namespace {

// What a file of the process's own view of the system (/proc/self) holds, read whole; nothing
// where it cannot be read.
std::optional<std::string> procText(const std::string& path) {
    const OwnedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(chunk, std::size_t(n));
    }
}

// The mount table's line for the mount that holds the open entry `fd`; nothing where it cannot
// be told.
std::optional<std::string> mountLine(int fd) {
    const auto info = procText("/proc/self/fdinfo/" + std::to_string(fd));
    const std::size_t at = info ? info->find("\nmnt_id:") : std::string::npos;
    if (at == std::string::npos) return std::nullopt;
    const std::string mount =
        std::to_string(std::strtoul(info->c_str() + at + std::strlen("\nmnt_id:"), nullptr, 10));
    const auto table = procText("/proc/self/mountinfo");
    if (!table) return std::nullopt;
    for (std::size_t line = 0; line < table->size();) {
        std::size_t end = table->find('\n', line);
        if (end == std::string::npos) end = table->size();
        const std::string_view entry(table->data() + line, end - line);
        if (entry.substr(0, entry.find(' ')) == mount) return std::string(entry);
        line = end + 1;
    }
    return std::nullopt;
}

// The options of the mount that holds the open entry `fd`, as the mount table gives the file
// system's own ("rw,user_id=0,group_id=0,default_permissions,allow_other", the last field of its
// line), with a comma before and after; nothing where they cannot be told.
std::optional<std::string> mountOptions(int fd) {
    const auto line = mountLine(fd);
    if (!line) return std::nullopt;
    return ',' + line->substr(line->rfind(' ') + 1) + ',';
}

// The user a FUSE mount's options name as the one who mounted it (user_id=), whose program
// serves it; nothing where they name none.
std::optional<uid_t> fuseMountUser(const std::string& options) {
    const std::size_t at = options.find(",user_id=");
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const char* digits = options.c_str() + at + std::strlen(",user_id=");
    const unsigned long user = std::strtoul(digits, &end, 10);
    if (end == digits || *end != ',') return std::nullopt;
    return uid_t(user);
}

bool isFuse(int fd) {
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && static_cast<std::uint32_t>(fs.f_type) == FUSE_SUPER_MAGIC;
}

std::string targetOnTheDisk(int folder, const std::string& target, bool folderWanted) {
    // The walk below may meet an absolute link of the disk too (the very link, where its path
    // runs through itself): that one's place is not looked for again.
    thread_local bool looking = false;
    if (looking) return {};
    looking = true;
    const struct Done {
        ~Done() { looking = false; }
    } done;
    struct stat disk {};
    if (::fstat(folder, &disk) != 0) return {};
    const Walked there = folderWanted ? WalkToFolder(target) : WalkToName(target);
    struct stat reached {};
    if (!there.ok() || ::fstat(there.folder.get(), &reached) != 0) return {};
    return reached.st_dev == disk.st_dev ? there.path() : std::string();
}

}  // namespace

std::optional<uid_t> AnotherUserServes(int fd) {
    if (!isFuse(fd)) return std::nullopt;
    const auto options = mountOptions(fd);
    const auto user = options ? fuseMountUser(*options) : std::nullopt;
    if (!user || userOrRoot(*user)) return std::nullopt;
    return user;
}

bool ShownModesDecide(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    const bool fuse = type == FUSE_SUPER_MAGIC;
    if (!fuse && type != SMB_SUPER_MAGIC && type != CIFS_SUPER_MAGIC && type != SMB2_SUPER_MAGIC)
        return true;
    const auto options = mountOptions(fd);
    if (!options) return false;
    const auto has = [&](const char* option) {
        return options->find(',' + std::string(option) + ',') != std::string::npos;
    };
    if (fuse) {
        // The program of the user who mounted it gives every mode the kernel checks; another
        // user's gives whatever it likes.
        const auto server = fuseMountUser(*options);
        if (!server || !userOrRoot(*server)) return false;
        // Without default_permissions a FUSE driver itself decides who may write, and fusefat,
        // ntfs-3g's defaults and others let every user the mount admits. allow_root shows in
        // the table as allow_other, the driver itself turning away all but root and its user.
        return has("default_permissions") || (!has("allow_other") && !has("allow_root"));
    }
    // With noperm every local user does what the mount's user may.
    return !has("noperm");
}

std::string LinkRefusalText(const Refusal& link) {
    const std::string way = link.onTheWay ? ", a folder on the way to the file," : "";
    if (link.kind == Refusal::Kind::AbsoluteLinkOnTheDisk)
        return '"' + link.path + "\" is a symbolic link" + way +
               " on a disk that does not record who made it, and it names an absolute path, "
               "which belongs to the machine that made the link; no absolute link on such a disk "
               "is followed";
    if (link.kind == Refusal::Kind::LinkOnAnotherUsersDisk)
        return '"' + link.path + "\" is a symbolic link" + way + " on a disk that user \"" +
               UserName(link.owner) +
               "\" mounted, whose program gives every entry there, and no link on a disk that "
               "another user serves is followed";
    if (link.kind == Refusal::Kind::LinkLeadsOffTheDisk)
        return '"' + link.path + "\" is a symbolic link" + way +
               " on a disk that does not record who made it, and the way through it leads off "
               "that disk; no link there that leads off the disk is followed";
    if (link.kind == Refusal::Kind::LinkOthersMayHaveMade)
        return '"' + link.path + "\" is a symbolic link" + way +
               " on a disk that does not record who made it, in a folder that other users may "
               "write, and no link that another user may have made is followed";
    return '"' + link.path + "\" is a symbolic link that user \"" + UserName(link.owner) +
           "\" made" + (link.onTheWay ? way : ",") + " and no other user's link is followed";
}

bool IsLinkRefusal(const Refusal& refusal) {
    switch (refusal.kind) {
        case Refusal::Kind::AnotherUsersLink:
        case Refusal::Kind::LinkOthersMayHaveMade:
        case Refusal::Kind::LinkLeadsOffTheDisk:
        case Refusal::Kind::LinkOnAnotherUsersDisk:
        case Refusal::Kind::AbsoluteLinkOnTheDisk:
            return true;
        default:
            return false;
    }
}

std::string RefusalFinding(const Refusal& refusal) {
    const std::string quoted = '"' + refusal.path + '"';
    switch (refusal.kind) {
        case Refusal::Kind::AnotherUsersLink:
        case Refusal::Kind::LinkOthersMayHaveMade:
        case Refusal::Kind::LinkLeadsOffTheDisk:
        case Refusal::Kind::LinkOnAnotherUsersDisk:
            return LinkRefusalText(refusal) + ", since it could lead the write to any file";
        case Refusal::Kind::AbsoluteLinkOnTheDisk:
            return LinkRefusalText(refusal);
        case Refusal::Kind::AnotherUsersPipeOrDevice:
            return quoted + " is a " + (refusal.pipe ? "pipe" : "device") + " that user \"" +
                   UserName(refusal.owner) +
                   "\" owns, and the program writes into a pipe or device only where it is the "
                   "user's own or root's";
        case Refusal::Kind::NameAnotherUserMayHaveGiven:
            return quoted + " is one of " + std::to_string(refusal.names) +
                   " names of a file, in a folder where users who may not write the file may "
                   "add names, and this system lets any user give any file another name; the "
                   "program does not write through a name another user may have given";
        case Refusal::Kind::AnotherUsersFile:
            return quoted + " is a file that user \"" + UserName(refusal.owner) +
                   "\" owns, and the system reads and keeps a file of its own only where it is "
                   "the user's own or root's, since another user's could make it act on what "
                   "that user chose";
        case Refusal::Kind::FileOthersMayWrite:
            return quoted + " is a file that other users than its owner may write (" +
                   OtherWritersWords(refusal.writers, refusal.group) +
                   "), and the system reads and keeps a file of its own only where no one but "
                   "the user or root could have written it, since another user's words in it "
                   "could make it act on what that user chose";
        case Refusal::Kind::OnDiskOthersMayWrite:
            return quoted +
                   " is on a disk that does not record who wrote its files, mounted so that "
                   "other users may write them, and the system reads and keeps a file of its own "
                   "only where no one but the user or root could have written it, since another "
                   "user's words in it could make it act on what that user chose";
        case Refusal::Kind::OnAnotherUsersDisk:
            return quoted + " is on a disk that user \"" + UserName(refusal.owner) +
                   "\" mounted, whose program gives every file's bytes, owner and modes there, "
                   "and the system reads and keeps a file of its own only where no one but the "
                   "user or root could have written it, since another user's words in it could "
                   "make it act on what that user chose";
    }
    return quoted;
}

namespace {

// Where saving works when a link on a disk that records no owners is not followed: in the
// folder that holds it, which is on the disk, reached before the link was.
std::string savingBesideTheLink(const Refusal& link) {
    const std::string folder = parentText(link.path);
    return std::string(link.onTheWay ? "Saving" : "Saving under another name") + " in \"" +
           (folder.empty() ? "." : folder) + "\", the folder that holds the link, works.";
}

}  // namespace

std::string RefusalAdvice(const Refusal& refusal) {
    switch (refusal.kind) {
        case Refusal::Kind::AnotherUsersLink:
        case Refusal::Kind::LinkOthersMayHaveMade:
        case Refusal::Kind::LinkOnAnotherUsersDisk:
            // No name in a folder reached through the link is written.
            return refusal.onTheWay ? "Save in another folder." : "Save under another name.";
        case Refusal::Kind::AbsoluteLinkOnTheDisk:
            if (!refusal.onTheDisk.empty())
                return refusal.onTheWay ? "Saving in \"" + refusal.onTheDisk +
                                              "\", the folder the link names on this disk, works."
                                        : "Saving as \"" + refusal.onTheDisk +
                                              "\", the file the link names on this disk, works.";
            return savingBesideTheLink(refusal);
        case Refusal::Kind::LinkLeadsOffTheDisk:
            return savingBesideTheLink(refusal);
        case Refusal::Kind::AnotherUsersPipeOrDevice:
            return "Choose another name.";
        case Refusal::Kind::NameAnotherUserMayHaveGiven:
            return "Saving under another name works.";
        case Refusal::Kind::AnotherUsersFile:
            // Only where the folder lets the user remove another user's file.
            return refusal.mayRemove
                       ? "Remove the file, or keep the system's files in a folder of the user's "
                         "own."
                       : "Keep the system's files in a folder of the user's own.";
        case Refusal::Kind::FileOthersMayWrite:
            // Only its owner may change its modes.
            return refusal.owner == ::geteuid()
                       ? "Take the group's and others' right to write it away (chmod go-w " +
                             ShellQuoted(refusal.path) + ")."
                       : "Have root take the group's and others' right to write it away (as "
                         "root: chmod go-w " +
                             ShellQuoted(refusal.path) +
                             "), or keep the system's files in a folder of the user's own.";
        case Refusal::Kind::OnDiskOthersMayWrite:
            return "Keep the system's files in a folder of the user's own on a disk that records "
                   "owners, or have the disk mounted for the user alone.";
        case Refusal::Kind::OnAnotherUsersDisk:
            return "Keep the system's files in a folder of the user's own on a disk that the user "
                   "or root mounted.";
    }
    return {};
}

std::string RefusalText(const Refusal& refusal) {
    return RefusalFinding(refusal) + ".  " + RefusalAdvice(refusal);
}

std::string Walked::path() const { return name.empty() ? folderPath : joined(folderPath, name); }

Walked WalkToName(const std::string& path, LastLink last) {
    Walk walk;
    if (!walk.begin(path)) return walked(walk, {});
    // A path that ends at a folder ("/", "a/.", "a/..") names no file in it.
    const bool endsAtFolder = walk.rest.empty() || walk.rest.back() == ".." || path.back() == '/' ||
                              path.ends_with("/.") || path == ".";
    if (endsAtFolder) {
        walk.error = EISDIR;
        return walked(walk, {});
    }
    for (;;) {
        std::optional<std::string> name = walk.toLastName(false, 0);
        if (!name) return walked(walk, {});
        if (*name == "..") {
            walk.error = EISDIR;
            return walked(walk, {});
        }
        if (last == LastLink::Keep ||
            (last == LastLink::FollowToDescriptor && IsOwnDescriptorFolder(walk.at.get())))
            return walked(walk, *name);
        const OwnedFd entry(
            ::openat(walk.at.get(), name->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (entry.get() < 0 || ::fstat(entry.get(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (entry.get() < 0 && errno != ENOENT) walk.error = errno;
            return walked(walk, *name);
        }
        walk.rest.pop_front();
        if (!walk.follow(entry.get(), joined(walk.atPath, *name), st, false))
            return walked(walk, {});
        // A link to a folder ("/", "..") names no file.
        if (walk.rest.empty() || walk.rest.back() == "..") {
            walk.error = EISDIR;
            return walked(walk, {});
        }
    }
}

Walked WalkToFolder(const std::string& path, LastLink last, bool makeMissing, mode_t mode) {
    Walk walk;
    if (!walk.begin(path)) return walked(walk, {});
    while (walk.error == 0 && !walk.refusal && !walk.rest.empty())
        walk.step(makeMissing, mode, walk.rest.size() > 1 || last == LastLink::Follow);
    return walked(walk, {});
}

}  // namespace kalv::paths
