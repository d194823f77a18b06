/*
 * Turns what the platform's write rule refuses into the program's errors and messages. A
 * paths::Refusal is raised as err::PermissionDenied through raiseRefusal, or as
 * err::PathFileAccess with the finding in parentheses for the program's own files. The advice
 * functions only look and return text: AnotherUsersToChange tries the owner-less disk before
 * another user's unwritable file, while FolderOfAnotherUser and NameRefusedAt split refusals
 * between those in the folders of a path and those at its last name. openWhereItIs opens a pipe or
 * device and then checks what it actually opened.
 */
#include "common/save/write_target.h"

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "common/run_error.h"
#include "common/save/helper_names.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

// Qt's file-name decoding turns the path's bytes into text, so refusals show paths the same way
// the rest of the program does.
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString userName(uid_t user) { return QString::fromLocal8Bit(paths::UserName(user)); }

QString refusalText(const paths::Refusal& refusal) {
    // The refusal's text holds the path's bytes: it is shown as paths are.
    return QStringLiteral("Permission denied: ") + pathText(paths::RefusalText(refusal));
}

void raiseRefusal(const paths::Refusal& refusal) {
    throw RunError(err::PermissionDenied, refusalText(refusal));
}

namespace {

// Raises nothing when the rule found no refusal, so callers can pass its result along unchecked.
void raiseFileRefusal(const std::optional<paths::Refusal>& refusal) {
    if (refusal)
        throw RunError(err::PathFileAccess, errorDescription(err::PathFileAccess) +
                                                QStringLiteral(" (") +
                                                pathText(paths::RefusalText(*refusal)) + u')');
}

}  // namespace

void refuseAnotherUsersFile(int folder, const std::string& path, const struct stat& found) {
    raiseFileRefusal(paths::RefusalOfAnotherUsersFile(folder, path, found));
}

void refuseFileOthersMayHaveWritten(int folder, const std::string& path, int fd,
                                    const struct stat& found) {
    raiseFileRefusal(paths::RefusalOfFileOthersMayHaveWritten(folder, path, fd, found));
}

namespace {

// Whether the user is a member of the group.
bool inGroup(gid_t group) {
    // The effective group is checked first because getgroups need not list it; the first getgroups
    // call only asks how many supplementary groups there are.
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(count > 0 ? count : 0));
    // A failed call, or a count that changed between the two calls, answers "not a member".
    if (count <= 0 || ::getgroups(count, groups.data()) != count) return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

QString groupName(gid_t group) {
    const struct group* entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

// Another user's file the user may not write: its owner, and whether the user is a member of
// its group.
struct AnotherUsersFile {
    QString owner;
    QString group;  // empty where the user is not a member
};

std::optional<AnotherUsersFile> anotherUsersFile(int folder, const std::string& name,
                                                 struct stat& st) {
    // Yields nothing unless the entry itself, not followed through a link, is a regular file owned
    // by someone else that the effective ids may not write; `st` is filled either way.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid == ::geteuid() ||
        ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
        return std::nullopt;
    return AnotherUsersFile{userName(st.st_uid),
                            inGroup(st.st_gid) ? groupName(st.st_gid) : QString()};
}

// What a save says of another user's file it may not write: whose it is, who may change that,
// and what works.
QString fileOfAnotherUser(const Folder& folder, const std::string& path) {
    // The finding is built first; the entry is then looked at again for the owner and group. If it
    // changed between the two looks, the answer is empty.
    const QString found = AnotherUsersFileFinding(folder.fd(), lastPart(path), path);
    if (found.isEmpty()) return {};
    struct stat st {};
    const auto file = anotherUsersFile(folder.fd(), lastPart(path), st);
    if (!file) return {};
    // Save As needs a folder the user may add a name to.
    const bool folderWritable = ::faccessat(folder.fd(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    return found +
           QStringLiteral(".  %1, or ask user \"%2\" to let %3 write the file.")
               .arg(folderWritable ? QStringLiteral("Save As under another name")
                                   : QStringLiteral("Save As in a folder you may write"),
                    file->owner,
                    file->group.isEmpty() ? QStringLiteral("you") : QStringLiteral("the group"));
}

// Where the open folder of `path` lies on a disk that records no owners and shows the folder as
// another user's, the one it was mounted for: what was found, a sentence without its full stop.
QString diskOfAnotherUser(int folder, const std::string& path) {
    struct stat st {};
    // Applies only on a file system that records no owners and shows the open folder as another
    // effective user's; any other case gives no text.
    if (paths::RecordsOwners(folder) || ::fstat(folder, &st) != 0 || st.st_uid == ::geteuid())
        return {};
    return QStringLiteral(
               "\"%1\" is on a disk that does not record who owns its files: it shows every file "
               "and folder as user \"%2\"'s, the user it was mounted for, and no other user may "
               "change them")
        .arg(pathText(path), userName(st.st_uid));
}

}  // namespace

QString AnotherUsersToChange(const Folder& folder, const std::string& path) {
    // The disk is checked first, so on such a disk the per-file message is never given.
    if (const QString disk = diskOfAnotherUser(folder.fd(), path); !disk.isEmpty())
        return disk + QStringLiteral(".  Save on another disk, or have this one mounted for you.");
    return fileOfAnotherUser(folder, path);
}

QString FolderOfAnotherUser(const QString& path) {
    const paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    // Only a refusal met in a folder on the way is reported here; one at the last name is
    // NameRefusedAt's.
    if (walked.refusal && walked.refusal->onTheWay)
        return pathText(paths::RefusalFinding(*walked.refusal));
    // A failed walk, or a folder the user may write and search, is nobody else's to change.
    if (!walked.ok() || ::faccessat(walked.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    return diskOfAnotherUser(walked.folder.get(), walkedPath(walked));
}

QString NameRefusedAt(const QString& path) {
    const paths::Opened probe =
        paths::OpenForWriting(QFile::encodeName(path).toStdString(), O_WRONLY, false, 0);
    // The reverse of FolderOfAnotherUser: only a refusal at the last name yields text.
    if (!probe.refusal || probe.refusal->onTheWay) return {};
    return pathText(paths::RefusalFinding(*probe.refusal));
}

QString AnotherUsersFileFinding(int folder, const std::string& name, const std::string& path) {
    struct stat st {};
    const auto file = anotherUsersFile(folder, name, st);
    if (!file) return {};
    // A second name is one the owner may have given it in a folder the user writes.
    const QString names =
        st.st_nlink > 1 ? QStringLiteral("one of %1 names of ").arg(st.st_nlink) : QString();
    const QString who = file->group.isEmpty()
                            ? QStringLiteral("you")
                            : QStringLiteral("its group \"%1\", yours,").arg(file->group);
    return QStringLiteral(
               "\"%1\" is %2user \"%3\"'s file, and its mode does not let %4 write it: only "
               "user \"%3\" may change that")
        .arg(pathText(path), names, file->owner, who);
}

std::string walkedPath(const paths::Walked& walked) {
    // For folderPath "." and name "a.txt" it gives "a.txt" instead of walked.path().
    return walked.folderPath == "." && !walked.name.empty() ? walked.name : walked.path();
}

QString MakeMissingFolders(const QString& folder, mode_t mode) {
    const paths::Walked walked = paths::WalkToFolder(QFile::encodeName(folder).toStdString(),
                                                     paths::LastLink::Follow, true, mode);
    // A refusal is reported before any errno the walk recorded.
    if (walked.refusal) return refusalText(*walked.refusal);
    if (walked.error != 0) return SystemReason(walked.error);
    return {};
}

void refuseAnotherUsersWay(const Folder& folder, const std::string& path,
                           const struct stat& found) {
    if (const auto refusal = paths::RefusalToWrite(folder.fd(), path, found))
        raiseRefusal(*refusal);
}

OwnedFd openWhereItIs(const Folder& folder, const std::string& name, const std::string& path) {
    // Judged by the rule with pipes and devices allowed, so a regular file here is left to the
    // check below.
    paths::Opened opened = paths::OpenEntryForWriting(folder.fd(), name, path, O_WRONLY, false, 0,
                                                      paths::Takes::PipesAndDevices);
    if (opened.refusal) raiseRefusal(*opened.refusal);
    if (!opened.ok()) {
        // The walk's error is handed on through errno, and the empty descriptor marks the failure.
        errno = opened.error;
        return OwnedFd();
    }
    struct stat found {};
    if (::fstat(opened.fd.get(), &found) != 0) return OwnedFd();
    // What is open may differ from what the rule looked at if the entry was swapped in between, so
    // the opened descriptor's own status decides.
    if (!paths::IsWrittenWhereItIs(found)) {
        errno = paths::kEntriesChangedMeanwhile;
        return OwnedFd();
    }
    return std::move(opened.fd);
}

}  // namespace kalv::app
