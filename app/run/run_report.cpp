#include "run/run_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "kalvlib4/report_status.h"
#include "run/temporary_folders.h"

namespace kalv::app {

namespace {

std::optional<ReportWriteFailure>& waiting() {
    static std::optional<ReportWriteFailure> failure;
    return failure;
}

}  // namespace

QString CurrentReportPath() { return kReportFileName; }

PrivateReportFolder::PrivateReportFolder(const char* kind)
    : PrivateReportFolder(kind, TemporaryFolderOrder()) {}

PrivateReportFolder::PrivateReportFolder(const char* kind, const QStringList& folders)
    : previous_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), folder_(kind, folders) {
    if (::fchdir(folder_.descriptor()) != 0) throw ReportWriteFailure{path(), errno, {}};
}

PrivateReportFolder::~PrivateReportFolder() {
    // Without a current folder before (it was removed meanwhile) the process stays in this
    // one's parent rather than in a folder that is about to go.
    if (previous_.get() < 0 || ::fchdir(previous_.get()) != 0)
        QDir::setCurrent(QFileInfo(path()).path());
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
