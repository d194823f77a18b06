#include "common/save/write_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "common/run_error.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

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

void raiseFileRefusal(const std::optional<paths::Refusal>& refusal) {
    if (refusal)
        throw RunError(err::PathFileAccess, errorDescription(err::PathFileAccess) +
                                                QStringLiteral(" (") +
                                                pathText(paths::RefusalText(*refusal)) + u')');
}

}  // namespace

void refuseAnotherUsersFile(const std::string& path, const struct stat& found) {
    raiseFileRefusal(paths::RefusalOfAnotherUsersFile(path, found));
}

void refuseFileOthersMayHaveWritten(const std::string& path, int fd, const struct stat& found) {
    raiseFileRefusal(paths::RefusalOfFileOthersMayHaveWritten(path, fd, found));
}

QString DiskOfAnotherUser(const Folder& folder, const std::string& path) {
    struct stat st {};
    if (paths::RecordsOwners(folder.fd()) || ::fstat(folder.fd(), &st) != 0 ||
        st.st_uid == ::geteuid())
        return {};
    return QStringLiteral(
               "\"%1\" is on a disk that does not record who owns its files: it "
               "shows every file and folder as user \"%2\"'s, the user it was "
               "mounted for, and no other user may change them.  Save on another "
               "disk, or have this one mounted for you.")
        .arg(pathText(path), userName(st.st_uid));
}

std::string walkedPath(const paths::Walked& walked) {
    return walked.folderPath == "." && !walked.name.empty() ? walked.name : walked.path();
}

QString MakeMissingFolders(const QString& folder, mode_t mode) {
    const paths::Walked walked = paths::WalkToFolder(QFile::encodeName(folder).toStdString(),
                                                     paths::LastLink::Follow, true, mode);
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
    paths::Opened opened = paths::OpenEntryForWriting(folder.fd(), name, path, O_WRONLY, false, 0,
                                                      paths::Takes::PipesAndDevices);
    if (opened.refusal) raiseRefusal(*opened.refusal);
    if (!opened.ok()) {
        errno = opened.error;
        return OwnedFd();
    }
    struct stat found {};
    if (::fstat(opened.fd.get(), &found) != 0) return OwnedFd();
    if (!paths::IsWrittenWhereItIs(found)) {
        errno = paths::kEntriesChangedMeanwhile;
        return OwnedFd();
    }
    return std::move(opened.fd);
}

}  // namespace kalv::app
