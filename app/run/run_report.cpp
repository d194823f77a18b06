#include "run/run_report.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kalvlib4/report_status.h"

namespace kalv::app {

namespace {

std::optional<ReportWriteFailure>& waiting() {
    static std::optional<ReportWriteFailure> failure;
    return failure;
}

}  // namespace

QString ReportWriteFailure::reason() const { return QString::fromLocal8Bit(std::strerror(error)); }

QString CurrentReportPath() { return QDir::current().filePath(kReportFileName); }

namespace {

constexpr std::string_view kFolderPrefix = "kalveno-";

// The process number in the name of a run's or a batch's folder, "kalveno-run-PID-XXXXXX" or
// "kalveno-batch-PID-XXXXXX"; 0 for any other name.
pid_t folderOwner(std::string_view name) {
    if (!name.starts_with(kFolderPrefix)) return 0;
    name.remove_prefix(kFolderPrefix.size());
    for (const std::string_view kind : {"run-", "batch-"}) {
        if (!name.starts_with(kind)) continue;
        name.remove_prefix(kind.size());
        const std::size_t dash = name.find('-');
        if (dash == 0 || dash > 9 || dash == std::string_view::npos || name.size() != dash + 7 ||
            name.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
            return 0;
        return pid_t(std::stol(std::string(name.substr(0, dash))));
    }
    return 0;
}

// Removes the run and batch folders in `parent` that a process of the user's own left when it
// died: the folder's process no longer runs and no process holds its lock. Another user's
// folder, and a folder of a live process (in this system or another sharing the folder), stay.
void removeFoldersOfDeadProcesses(const QByteArray& parent) {
    DIR* dir = ::opendir(parent.constData());
    if (!dir) return;
    std::vector<QByteArray> dead;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = folderOwner(entry->d_name);
        if (owner <= 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const QByteArray path = parent + '/' + entry->d_name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const OwnedFd folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0 && ::flock(folder.get(), LOCK_EX | LOCK_NB) == 0)
            dead.push_back(path);
    }
    ::closedir(dir);
    for (const QByteArray& path : dead) QDir(QFile::decodeName(path)).removeRecursively();
}

// The user's own folder for temporary files, made (readable by the user alone) when missing.
QString ownTemporaryFolder() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cache.startsWith(u'/')) cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/kalveno");
}

// The folders in which a run or batch may make its folder, in the order they are tried.
QStringList temporaryFolders() {
    QStringList folders;
    const QString named = qEnvironmentVariable("TMPDIR");
    if (named.startsWith(u'/')) folders << QDir::cleanPath(named);
    if (!folders.contains(QStringLiteral("/tmp"))) folders << QStringLiteral("/tmp");
    folders << ownTemporaryFolder();
    return folders;
}

}  // namespace

PrivateReportFolder::PrivateReportFolder(const char* kind)
    : PrivateReportFolder(kind, temporaryFolders()) {}

PrivateReportFolder::PrivateReportFolder(const char* kind, const QStringList& folders)
    : previous_(QDir::currentPath()) {
    ReportWriteFailure failure;
    QStringList tried;
    for (const QString& parent : folders) {
        if (parent == ownTemporaryFolder() && !QFileInfo::exists(parent) &&
            QDir().mkpath(QFileInfo(parent).path()))
            ::mkdir(QFile::encodeName(parent).constData(), 0700);
        const QByteArray parentName = QFile::encodeName(parent);
        removeFoldersOfDeadProcesses(parentName);
        QByteArray name =
            parentName + "/kalveno-" + kind + '-' + QByteArray::number(::getpid()) + "-XXXXXX";
        failure.file = QFile::decodeName(name);
        if (::mkdtemp(name.data()) == nullptr) {
            failure.error = errno;
            tried << QStringLiteral("\"%1\" (%2)").arg(parent, failure.reason());
            continue;
        }
        folder_ = QFile::decodeName(name);
        lock_ = OwnedFd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (lock_.get() >= 0 && ::flock(lock_.get(), LOCK_EX) == 0 &&
            ::chdir(name.constData()) == 0)
            return;
        failure = {folder_, errno, {}};
        ::rmdir(name.constData());
        throw failure;
    }
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    failure.detail =
        QStringLiteral("No folder for temporary files took the %1's folder (TMPDIR is %2): %3")
            .arg(QLatin1String(kind),
                 qEnvironmentVariableIsSet("TMPDIR") ? u'"' + tmpdir + u'"'
                                                     : QStringLiteral("not set"),
                 tried.join(QStringLiteral(", ")));
    throw failure;
}

PrivateReportFolder::~PrivateReportFolder() {
    QDir::setCurrent(previous_);
    QDir(folder_).removeRecursively();
}

int PutReportInPlace(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing) {
        // An open for writing meets the refusal a write into the file itself would.
        const int probe = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return errno;
        ::close(probe);
    }
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    mode_t mode = old.st_mode & 07777;
    if (!replacing) {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += n;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.constData());
    return error;
}

void NoteReportFailuresOf(com::IUnknown* object) {
    if (!object) return;
    void* asked = nullptr;
    if (com::FAILED(object->QueryInterface(lib::IID_IReportStatus, &asked)) || !asked) return;
    const com::ComPtr<lib::IReportStatus> status(static_cast<lib::IReportStatus*>(asked));
    std::int32_t error = 0;
    std::int32_t kind = lib::kNoReportFile;
    if (com::FAILED(status->TakeReportFailure(&error, &kind)) || error == 0) return;
    if (waiting()) return;
    const QString& name = kind == lib::kTableFile ? kTableFileName : kReportFileName;
    waiting() = ReportWriteFailure{QDir::current().filePath(name), error, {}};
}

std::optional<ReportWriteFailure> TakeReportWriteFailure() {
    return std::exchange(waiting(), std::nullopt);
}

}  // namespace kalv::app
