#include "run/run_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/save/write_target.h"
#include "kalv/platform/write_target.h"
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

std::optional<ReportWriteFailure> PutReportInPlace(const QString& path, const QByteArray& bytes) {
    const std::string target = QFile::encodeName(path).toStdString();
    const auto refused = [&](const paths::Refusal& refusal) {
        QString said = pathText(paths::RefusalText(refusal));
        if (said.endsWith(u'.')) said.chop(1);  // a detail is a sentence without its full stop
        return ReportWriteFailure{path, EACCES, said};
    };
    // An open for writing meets the refusal a write into the file itself would.
    const paths::Opened probe = paths::OpenForWriting(target, O_WRONLY, false, 0);
    if (probe.refusal) return refused(*probe.refusal);
    if (probe.error != 0 && probe.error != ENOENT) return ReportWriteFailure{path, probe.error, {}};
    const paths::Replaced replaced = paths::ReplaceWholeFile(
        target, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (replaced.refusal) return refused(*replaced.refusal);
    if (replaced.error != 0) return ReportWriteFailure{path, replaced.error, {}};
    return std::nullopt;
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
