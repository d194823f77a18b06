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

// What the user can do so that the next run's report is saved.
enum class Remedy {
    Remove,         // remove what stands at the report's name
    LeaveOutLink,   // leave a folder on the way out of the program folder's path
    ChooseAnother,  // what stands there is not the user's to remove: another program folder
};

// The remedy in words, `found` what was found. A detail, a sentence without its full stop.
QString whatToDo(const QString& found, Remedy remedy) {
    switch (remedy) {
        case Remedy::LeaveOutLink:
            return QStringLiteral(
                       "Every run's report is saved in the program folder: choose one that is "
                       "not reached through \"%1\" (View, Options, File Locations) for the next "
                       "run to save its report there")
                .arg(found);
        case Remedy::ChooseAnother:
            return QStringLiteral(
                "Every run's report is saved under this name in the program folder, and this "
                "folder does not let you remove it: choose a folder of your own as the program "
                "folder (View, Options, File Locations) for the next run to save its report "
                "there");
        case Remedy::Remove:
            break;
    }
    return QStringLiteral(
               "Every run's report is saved under this name in the program folder: remove "
               "\"%1\" for the next run to save its report there")
        .arg(found);
}

// What stops the report from being written where another user's file the user may not write
// has its name, with what to do; empty for anything else.
QString anotherUsersFileAt(const std::string& target, const QString& path) {
    const paths::Walked walked = paths::WalkToName(target);
    struct stat st {};
    if (!walked.ok() ||
        ::fstatat(walked.folder.get(), walked.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    const QString found =
        AnotherUsersFileFinding(walked.folder.get(), walked.name, walkedPath(walked));
    if (found.isEmpty()) return {};
    return found + QStringLiteral(".  ") +
           whatToDo(path, paths::UserMayRemove(walked.folder.get(), st) ? Remedy::Remove
                                                                        : Remedy::ChooseAnother);
}

}  // namespace

QString CurrentReportPath() { return kReportFileName; }

PrivateReportFolder::PrivateReportFolder(const char* kind)
    : PrivateReportFolder(kind, TemporaryFolderOrder()) {}

PrivateReportFolder::PrivateReportFolder(const char* kind, const QStringList& folders)
    : previous_(paths::WalkToFolder(".").folder), folder_(kind, folders) {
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
        return ReportWriteFailure{
            path, EACCES,
            pathText(paths::RefusalFinding(refusal)) + QStringLiteral(".  ") +
                whatToDo(pathText(refusal.path),
                         refusal.onTheWay ? Remedy::LeaveOutLink : Remedy::Remove)};
    };
    const auto failed = [&](int error) {
        if (error == EACCES)
            if (const QString why = anotherUsersFileAt(target, path); !why.isEmpty())
                return ReportWriteFailure{path, error, why};
        // Something else at the name: the user can make room for the next run's report.
        const bool notAFile = error == EISDIR || error == paths::kNotARegularFile;
        return ReportWriteFailure{path, error,
                                  notAFile ? whatToDo(path, Remedy::Remove) : QString()};
    };
    // An open for writing meets the refusal a write into the file itself would.
    const paths::Opened probe = paths::OpenForWriting(target, O_WRONLY, false, 0);
    if (probe.refusal) return refused(*probe.refusal);
    if (probe.error != 0 && probe.error != ENOENT) return failed(probe.error);
    const paths::Replaced replaced = paths::ReplaceWholeFile(
        target, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (replaced.refusal) return refused(*replaced.refusal);
    if (replaced.error != 0) return failed(replaced.error);
    return std::nullopt;
}

void NoteReportFailuresOf(com::IUnknown* object) {
    if (!object) return;
    void* asked = nullptr;
    if (com::FAILED(object->QueryInterface(lib::IID_IReportStatus, &asked)) || !asked) return;
    const com::ComPtr<lib::IReportStatus> status(static_cast<lib::IReportStatus*>(asked));
    std::int32_t error = 0;
    std::int32_t kind = lib::kNoReportFile;
    com::BStr reason;
    if (com::FAILED(status->TakeReportFailure(&error, &kind, reason.slot())) || error == 0) return;
    if (waiting()) return;
    const QString& name = kind == lib::kTableFile ? kTableFileName : kReportFileName;
    // The reason holds the path's bytes: it is shown as paths are.
    QString detail = pathText(std::string(reason.bytes()));
    if (detail.endsWith(u'.')) detail.chop(1);  // the message ends the sentence
    waiting() = ReportWriteFailure{QDir::current().filePath(name), error, detail};
}

std::optional<ReportWriteFailure> TakeReportWriteFailure() {
    return std::exchange(waiting(), std::nullopt);
}

}  // namespace kalv::app
