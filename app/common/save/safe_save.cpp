#include "common/save/safe_save.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "common/save/helper_cleanup.h"
#include "common/save/helper_names.h"
#include "common/save/old_contents_copies.h"
#include "common/save/write_target.h"
#include "common/run_error.h"
#include "kalv/platform/path_walk.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

// Who may read the copy, as its mode says, where the user may not; empty where the user may.
QString readersOf(const std::string& copy) {
    struct stat st {};
    if (::faccessat(AT_FDCWD, copy.c_str(), R_OK, AT_EACCESS) == 0 ||
        ::stat(copy.c_str(), &st) != 0)
        return {};
    QString readers = QStringLiteral("user \"%1\"").arg(userName(st.st_uid));
    if (st.st_mode & S_IRGRP) {
        const group* members = ::getgrgid(st.st_gid);
        readers += QStringLiteral(" and the members of group \"%1\"")
                       .arg(members ? QString::fromLocal8Bit(members->gr_name)
                                    : QString::number(st.st_gid));
    }
    return readers;
}

// Whether the failure is the disk's own refusal, which errno's table would count as a read-only
// file: an operation its driver does not do, or a link it does not make. A save reports it as
// the device's error with the system's reason, not as a file to make writable.
bool disksOwnRefusal(int errnoValue) {
    return errnoValue == ENOSYS || errnoValue == EOPNOTSUPP || errnoValue == EMLINK;
}

constexpr int kDeviceError = 57;

// `folder`, where given, is the folder of the file that the user may not write: where only
// another user may change that (a disk mounted for that user, that user's file) the refusal
// says so, as the read-only words alone would not.
[[noreturn]] void raiseFor(int errnoValue, const std::string& path,
                           const Folder* folder = nullptr) {
    if (folder && (errnoValue == EACCES || errnoValue == EPERM))
        if (const QString why = AnotherUsersToChange(*folder, path); !why.isEmpty())
            throw RunError(err::PathFileAccess,
                           errorDescription(err::PathFileAccess) + QStringLiteral(": ") + why);
    if (disksOwnRefusal(errnoValue))
        throw RunError(kDeviceError, QStringLiteral("%1: the disk refused to save \"%2\" (%3).")
                                         .arg(errorDescription(kDeviceError), pathText(path),
                                              SystemReason(errnoValue)));
    if (errnoValue == kEntriesChangedMeanwhile)
        throw RunError(err::PermissionDenied,
                       QStringLiteral("Another user changed the entries of the folder \"%1\" "
                                      "while \"%2\" was being saved, so what now has the "
                                      "file's name is not what was saved.  Check the file and "
                                      "save again.")
                           .arg(pathText(folderOf(path)), pathText(lastPart(path))));
    raiseFileError(errnoValue, pathText(path));
}

// Walks to the folder of the file the path names, following only links the user or root made,
// in every folder of the path and at its end: another user's link could point the save at any
// file of the saver's, or into a folder where that user reads what is written. Raises 70
// naming the link and its owner, or the walk's failure.
paths::Walked walkToFile(const QString& path) {
    paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    if (walked.refusal) raiseRefusal(*walked.refusal);
    if (walked.error != 0) raiseFor(walked.error, QFile::encodeName(path).toStdString());
    return walked;
}

FileLookedAt lookedAt = nullptr;

// The descriptor the program holds open that the path stands for, to be written where it stands
// by a writer that takes descriptors; raises 75 with the reason where it takes no write, or
// where the writer saves only files (a worksheet, found again by its name).
OwnedFd descriptorToWrite(paths::NamedDescriptor& named, const std::string& path,
                          FileSave::Takes takes) {
    QString why;
    if (named.state != paths::NamedDescriptor::State::Writable) {
        why = pathText(paths::DescriptorRefusalText(path, named));
    } else if (takes == FileSave::Takes::FilesOnly) {
        why = QStringLiteral(
                  "\"%1\" stands for descriptor %2 of the program, not for a file, and "
                  "a save keeps what it saves in a file under a name of its own.  Save "
                  "under a file's name.")
                  .arg(pathText(path))
                  .arg(named.number);
    } else if (!named.ok()) {
        raiseFor(EMFILE, path);
    } else {
        return std::move(named.fd);
    }
    throw RunError(err::PathFileAccess,
                   errorDescription(err::PathFileAccess) + QStringLiteral(": ") + why);
}

// Opens the folder's entry, never through a link (another user may have put one there since it
// was looked at) and without waiting on a device or pipe.
OwnedFd openEntry(const Folder& folder, const std::string& name, int access) {
    return OwnedFd(
        ::openat(folder.fd(), name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

// The number of a save refused for want of a copy: that of a full drive when the drive is
// full, "Permission denied" when the user may not make it, as errno says.
int refusalNumber(int errnoValue) {
    switch (errnoValue) {
        case EACCES:
        case EPERM:
            return err::PermissionDenied;
        case EDQUOT:
            return errorNumberForErrno(ENOSPC, false);
        default:
            return disksOwnRefusal(errnoValue) ? kDeviceError
                                               : errorNumberForErrno(errnoValue, false);
    }
}

}  // namespace

void watchFileLookedAt(FileLookedAt watcher) { lookedAt = watcher; }

FileSave::FileSave(const QString& path, Takes takes, Owners owners)
    : began_(timeNow()), owners_(owners) {
    if (std::optional<paths::NamedDescriptor> named =
            paths::DescriptorNamed(QFile::encodeName(path).toStdString())) {
        target_ = QFile::encodeName(path).toStdString();
        fd_ = descriptorToWrite(*named, target_, takes);
        whereItIs_ = true;
        return;
    }
    paths::Walked walked = walkToFile(path);
    target_ = walkedPath(walked);
    folder_ = Folder(std::move(walked.folder), walked.folderPath);
    name_ = std::move(walked.name);
    removeTemporariesOfDeadSaves(folder_, stemBeside(target_));
    struct stat st {};
    if (::fstatat(folder_.fd(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) raiseFor(errno, target_);
        temporary_ = Helper::make(folder_, stemBeside(target_), 0666 & ~withheld());
        if (!temporary_.isOpen()) raiseFor(errno, target_, &folder_);
        refuseUnlessOwnToRead(temporary_.fd());
        return;
    }
    refuseAnotherUsersWay(folder_, target_, st);
    if (owners_ == Owners::UserOrRoot) refuseAnotherUsersFile(folder_.fd(), target_, st);
    if (takes == Takes::PipesAndDevices && paths::IsWrittenWhereItIs(st)) {
        fd_ = openWhereItIs(folder_, name_, target_);
        if (fd_.get() < 0) raiseFor(errno, target_);
        whereItIs_ = true;
        return;
    }
    if (!S_ISREG(st.st_mode)) raiseError(err::PathFileAccess);
    if (!(st.st_mode & S_IWUSR)) raiseFor(EACCES, target_, &folder_);
    if (lookedAt) lookedAt(target_);
    if (replaceAtomically()) {
        refuseUnlessOwnToRead(temporary_.fd());
        return;
    }
    writeInPlace();
}

void FileSave::refuseUnlessOwnToRead(int fd) const {
    // A disk whose mount lets other users write shows every file as the mount gives it: a
    // settings file saved there would be refused by the next read, so it is refused now, and
    // the user is not told of a save that is never read.
    if (owners_ != Owners::UserOrRoot) return;
    struct stat made {};
    if (::fstat(fd, &made) != 0) raiseFor(errno, target_);
    refuseFileOthersMayHaveWritten(folder_.fd(), target_, fd, made);
}

bool FileSave::replaceAtomically() {
    // What is decided and copied is the file opened, so that whatever another user put in its
    // place since the look is judged as itself.
    const OwnedFd file = openEntry(folder_, name_, O_RDONLY);
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0) return false;
    // Replacing the file is safe only where the new file would be the same file to every
    // user and every name: the user's own, with no other hard link.
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() || opened.st_nlink != 1)
        return false;
    temporary_ = Helper::make(folder_, stemBeside(target_), S_IRUSR | S_IWUSR);
    // Given last, the mode decides what an access control list copied with the rest lets the
    // group write.
    if (temporary_.isOpen() && temporary_.giveAccessOf(file.get(), opened) &&
        paths::GiveMode(temporary_.fd(), opened.st_mode & 07777 & ~withheld())) {
        identity_ = fileIdentity(file.get());
        return true;
    }
    temporary_ = Helper();
    return false;
}

void FileSave::writeInPlace() {
    fd_ = openEntry(folder_, name_, O_RDWR);
    // A link or anything but a file where the file was looked at a moment ago was put there
    // by another user meanwhile.
    if (fd_.get() < 0)
        raiseFor(errno == ELOOP ? kEntriesChangedMeanwhile : errno, target_, &folder_);
    struct stat opened {};
    if (::fstat(fd_.get(), &opened) != 0) raiseFor(errno, target_);
    if (!S_ISREG(opened.st_mode)) raiseFor(kEntriesChangedMeanwhile, target_);
    refuseAnotherUsersWay(folder_, target_, opened);
    // Judged again on the file opened: another user may have put theirs in place since the look.
    if (owners_ == Owners::UserOrRoot) refuseAnotherUsersFile(folder_.fd(), target_, opened);
    refuseUnlessOwnToRead(fd_.get());
    identity_ = fileIdentity(fd_.get());
    keepOldContents(opened);
    if (!cutAndReopen(fd_)) {
        const int error = errno;
        undoInPlace();
        finished_ = true;
        raiseFor(error, target_);
    }
    noteDurableStep(DurableStep::FileCut);
}

void FileSave::keepOldContents(const struct stat& old) {
    // The file is not cut before a whole copy of it is on disk: beside it, else (a folder the
    // user cannot write to, a full drive) in the user's own folder of copies; the save is
    // refused when neither takes it.
    const CopyName copy{::getpid(), began_, identity_};
    oldContents_ = keepWholeCopy(folder_, stemBeside(target_), fd_.get(), old, copy);
    if (oldContents_.isOpen()) return;
    copies_ = openCopiesFolder();
    if (copies_.isOpen()) {
        oldContents_ = keepWholeCopy(copies_, stemInCopiesFolder(target_), fd_.get(), old, copy);
        if (oldContents_.isOpen()) return;
    }
    const int error = errno;
    throw RunError(refusalNumber(error),
                   QStringLiteral("No copy of the file's old contents could be kept before it "
                                  "is written, neither in \"%1\" nor in \"%2\" (%3).  The "
                                  "file was not changed.")
                       .arg(pathText(folder_.path()), pathText(copiesFolder()),
                            error == kEntriesChangedMeanwhile
                                ? QStringLiteral("another user changed the folder's entries")
                                : SystemReason(error)));
}

void FileSave::undoInPlace() {
    // A copy that could not be put back is the only whole copy left: it stays.
    if (putBack(fd_, oldContents_.fd())) oldContents_.remove();
}

FileSave::~FileSave() {
    if (finished_ || whereItIs_) return;
    // An unfinished atomic save's new file goes with its helper.
    if (!temporary_.isOpen() && fd_.get() >= 0) undoInPlace();
}

bool FileSave::appendWhereItIs(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno != EINTR) return false;
        if (n > 0) bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

int FileSave::append(std::string_view bytes) {
    if (whereItIs_) return appendWhereItIs(bytes) ? 0 : errno;
    if (!writeAllAt(out(), bytes.data(), bytes.size(), off_t(written_))) return errno;
    written_ += static_cast<long long>(bytes.size());
    return 0;
}

int FileSave::finish() {
    if (whereItIs_) return fd_.close() ? 0 : errno;
    if (temporary_.isOpen()) {
        recordEndedSave(temporary_.fd(), began_);
        if (!temporary_.sync(DurableStep::HelperSynced)) return errno;
        if (const int error = temporary_.putInPlaceOf(name_)) return error;
        folder_.sync();
    } else {
        if (::fsync(fd_.get()) != 0) return errno;
        noteDurableStep(DurableStep::FileSynced);
        recordEndedSave(fd_.get(), began_);
        oldContents_.remove();
        noteDurableStep(DurableStep::CopyRemoved);
    }
    finished_ = true;
    // The file is whole now: what saves of it killed before their end left is not needed.
    removeCopiesOfDeadSaves(folder_, {folder_, identity_, stemBeside(target_)}, began_);
    const Folder copies = Folder::open(copiesFolder(), false);
    removeTemporariesOfDeadSaves(copies, stemInCopiesFolder(target_));
    removeCopiesOfDeadSaves(copies, {folder_, identity_, stemInCopiesFolder(target_)}, began_);
    return 0;
}

namespace {

// Saves the bytes whole through `save`; raises what fails.
void saveWhole(FileSave& save, const QByteArray& bytes) {
    if (int error = save.append(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        raiseFor(error, save.target());
    if (int error = save.finish()) raiseFor(error, save.target());
}

}  // namespace

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    FileSave save(path);
    saveWhole(save, bytes);
}

void writeOwnWholeFile(const QString& path, const QByteArray& bytes) {
    FileSave save(path, FileSave::Takes::FilesOnly, FileSave::Owners::UserOrRoot);
    saveWhole(save, bytes);
}

std::optional<CopyFromUnfinishedSave> WholeCopyFromUnfinishedSave(const QString& path) {
    const paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    if (!walked.ok()) return {};
    const auto copy = copyOfUnfinishedSave(walkedPath(walked));
    if (!copy) return {};
    return CopyFromUnfinishedSave{pathText(copy->path),
                                  QDateTime::fromMSecsSinceEpoch(copy->began / 1000000),
                                  userName(copy->owner), readersOf(copy->path)};
}

CopiesOfDeadSaves CopiesASaveRemoves(const QString& path) {
    const paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    if (!walked.ok()) return {};
    const GoingWithASave going = copiesASaveRemoves(walkedPath(walked));
    CopiesOfDeadSaves copies;
    for (const std::string& copy : going.paths) copies.paths << pathText(copy);
    for (const std::string& copy : going.notHeldByTheFile)
        copies.notHeldByTheFile << pathText(copy);
    for (const std::string& copy : going.toName) copies.toName << pathText(copy);
    return copies;
}

int NamesInOtherFolders(const QString& path) {
    const paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    return walked.ok() ? int(namesInOtherFolders(walkedPath(walked))) : 0;
}

QString AnotherUsersWayRefusal(const QString& path) {
    const paths::Walked walked = paths::WalkToName(QFile::encodeName(path).toStdString());
    if (walked.refusal) return refusalText(*walked.refusal);
    struct stat found {};
    if (!walked.ok() ||
        ::fstatat(walked.folder.get(), walked.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    const auto refusal = paths::RefusalToWrite(walked.folder.get(), walkedPath(walked), found);
    return refusal ? refusalText(*refusal) : QString();
}

QString WholeCopyOfOldContents(const QString& path) {
    const auto copy = WholeCopyFromUnfinishedSave(path);
    return copy ? copy->path : QString();
}

}  // namespace kalv::app
