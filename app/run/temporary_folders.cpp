#include "run/temporary_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <string>

#include "common/environment_folders.h"
#include "common/run_error.h"
#include "common/save/write_target.h"
#include "kalv/platform/other_writers.h"
#include "kalv/platform/path_walk.h"

namespace kalv::app {

namespace {

// Makes the user's own folder for temporary files when it is missing: the folders above it as
// any of the user's folders, the folder itself for the user alone; both walked to as every path
// the program writes to.
void makeOwnTemporaryFolder(const QString& folder) {
    if (!MakeMissingFolders(QFileInfo(folder).path()).isEmpty()) return;
    MakeMissingFolders(folder, 0700);
}

// Why no one but the process (and root) may rename what is made in the folder (open as `fd`);
// empty when that holds. Others who may write in a folder without the sticky bit may rename any
// name in it, and so may the folder's owner; a group of the owner's alone adds no one.
QString whoElseMaySwap(int fd, const struct stat& folder) {
    if (folder.st_uid != ::geteuid() && folder.st_uid != 0)
        return QStringLiteral("it belongs to another user");
    if (paths::OtherWritersOf(fd, folder) != paths::OtherWriters::None &&
        (folder.st_mode & S_ISVTX) == 0)
        return QStringLiteral("others may write in it and it lacks the sticky bit");
    return {};
}

// Why what is made in the folder open at `fd` is not the process's alone where it lies on a disk
// another user serves, whatever owner and modes it shows; empty where it does not.
QString servedByAnotherUser(int fd) {
    const auto server = paths::AnotherUserServes(fd);
    if (!server) return {};
    return QStringLiteral(
               "it lies on a disk that user \"%1\" mounted, whose program could swap what is "
               "made there")
        .arg(QString::fromStdString(paths::UserName(*server)));
}

// Whether a folder can be made in the folder open at `fd`: one is made and removed again. A
// test of access alone says yes to root for any folder, /proc among them, where nothing can be
// made.
bool mayMakeFoldersIn(int fd) {
    const std::string probe = "kalveno-probe-" + std::to_string(::getpid());
    if (::mkdirat(fd, probe.c_str(), 0700) != 0) return errno == EEXIST;
    ::unlinkat(fd, probe.c_str(), AT_REMOVEDIR);
    return true;
}

// $TMPDIR as the user set it (nullopt inside: not set), once a stand-in has taken its place.
std::optional<std::optional<QString>> usersVariable;

}  // namespace

std::optional<QString> TemporaryFolderVariable() {
    if (usersVariable) return *usersVariable;
    if (!qEnvironmentVariableIsSet("TMPDIR")) return std::nullopt;
    return qEnvironmentVariable("TMPDIR");
}

void StandInForTemporaryFolderVariable(const char* standIn) {
    if (!usersVariable) usersVariable = TemporaryFolderVariable();
    qputenv("TMPDIR", standIn);
}

QString OwnTemporaryFolder() {
    QString cache = EnvironmentFolder("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = HomeFolder();
        if (home.isEmpty()) return {};
        cache = home + QStringLiteral("/.cache");
    }
    return QDir::cleanPath(cache + QStringLiteral("/kalveno"));
}

QStringList TemporaryFolderOrder() {
    QStringList folders;
    // Only an absolute path counts, as for every folder the environment names.
    if (const auto named = TemporaryFolderVariable(); named && named->startsWith(u'/'))
        folders << QDir::cleanPath(*named);
    if (!folders.contains(QStringLiteral("/tmp"))) folders << QStringLiteral("/tmp");
    if (const QString own = OwnTemporaryFolder(); !own.isEmpty() && !folders.contains(own))
        folders << own;
    return folders;
}

OwnedFd OpenTemporaryFolder(const QString& folder, QString& why) {
    if (folder == OwnTemporaryFolder()) makeOwnTemporaryFolder(folder);
    // Reached as every folder the program writes in: through no other user's link.
    paths::Walked walked = paths::WalkToFolder(QFile::encodeName(folder).toStdString());
    if (walked.refusal) {
        why = pathText(paths::RefusalText(*walked.refusal));
        errno = EACCES;
        return OwnedFd();
    }
    OwnedFd fd = std::move(walked.folder);
    struct stat st {};
    if (walked.error != 0 || ::fstat(fd.get(), &st) != 0) {
        const int error = walked.error != 0 ? walked.error : errno;
        why = SystemReason(error);
        errno = error;
        return OwnedFd();
    }
    why = whoElseMaySwap(fd.get(), st);
    if (why.isEmpty()) why = servedByAnotherUser(fd.get());
    if (why.isEmpty()) return fd;
    errno = EPERM;
    return OwnedFd();
}

QString FirstServingTemporaryFolder() {
    for (const QString& folder : TemporaryFolderOrder()) {
        QString why;
        const OwnedFd fd = OpenTemporaryFolder(folder, why);
        if (fd.get() >= 0 && mayMakeFoldersIn(fd.get())) return folder;
    }
    return {};
}

}  // namespace kalv::app
