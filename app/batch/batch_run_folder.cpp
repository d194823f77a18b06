#include "batch/batch_run_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <vector>

#include "batch/batch_output.h"
#include "common/run_error.h"
#include "common/save/write_target.h"
#include "common/text_file.h"
#include "kalv/platform/path_walk.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

// What tells one state of one file from any other: a file changed or replaced since differs.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modifiedNs;
    bool operator==(const FileIdentity&) const = default;
};

// The folder beside the batch's output, walked to as every folder the program writes in:
// through no other user's link.
struct Beside {
    paths::Walked walked;
    int fd() const { return walked.folder.get(); }
};

// The state of the entry `name` of the folder, itself, not what a link of that name leads to.
std::optional<FileIdentity> identityOf(const Beside& folder, const QString& name) {
    struct stat st {};
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                        std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Whether the entry `name` of the folder leads to the file at `path`.
bool sameFile(const Beside& folder, const QString& name, const QString& path) {
    struct stat sa {
    }, sb{};
    return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &sa, 0) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The report files the batch runs of this program have put into folders, as they were left.
std::vector<FileIdentity>& putByBatch() {
    static std::vector<FileIdentity> files;
    return files;
}

void rememberPut(const Beside& folder, const QString& name) {
    const std::optional<FileIdentity> id = identityOf(folder, name);
    if (!id) return;
    auto& files = putByBatch();
    std::erase_if(files, [&](const FileIdentity& f) {
        return f.device == id->device && f.inode == id->inode;
    });
    files.push_back(*id);
}

// An entry of the name is there and no batch run put it there as it is now.
bool holdsOtherFile(const Beside& folder, const QString& name) {
    const std::optional<FileIdentity> id = identityOf(folder, name);
    return id && std::find(putByBatch().begin(), putByBatch().end(), *id) == putByBatch().end();
}

// Moves the file `name` out of the batch's folder to the same name in `to` (its path `place`):
// a rename, or a copy where the two folders lie on different drives. Both folders are reached
// through their descriptors.
void moveFile(const ProcessFolder& folder, const QString& name, const Beside& to,
              const QString& place) {
    const QByteArray entry = QFile::encodeName(name);
    const int error =
        paths::RenameInto(folder.descriptor(), entry.toStdString(), to.walked, entry.toStdString());
    if (error == 0) return;
    if (error != EXDEV) throw BatchWriteError(place, error);
    try {
        writeWholeFile(place, folder.read(name).value_or(QByteArray()));
    } catch (const RunError& e) {
        throw BatchWriteError(place, e.description());
    }
    folder.remove(name);
}

// The batch's error for a report file, or a folder for them, that could not be written: the
// system's reason, then what else the failure says.
BatchWriteError batchWriteError(const ReportWriteFailure& failure) {
    if (failure.detail.isEmpty()) return BatchWriteError(failure.file, failure.error);
    return BatchWriteError(failure.file, failure.reason() + QStringLiteral(". ") + failure.detail);
}

}  // namespace

BatchRunFolder::BatchRunFolder() {
    try {
        folder_.emplace("batch");
    } catch (const ReportWriteFailure& failure) {
        throw batchWriteError(failure);
    }
    TakeReportWriteFailure();  // an earlier run's, not this one's
}

BatchRunFolder::~BatchRunFolder() = default;

void BatchRunFolder::deliverReports(const QString& folder, const QString& output) {
    if (const std::optional<ReportWriteFailure> failure = TakeReportWriteFailure()) {
        // What the calls left is not what they wrote: an empty or cut file is no report.
        for (const QString& name : {kReportFileName, kTableFileName}) folder_->files().remove(name);
        throw batchWriteError(*failure);
    }
    const ProcessFolder& made = folder_->files();
    const QString names[] = {kReportFileName, kTableFileName};
    const auto first = std::find_if(std::begin(names), std::end(names),
                                    [&](const QString& name) { return made.holds(name); });
    if (first == std::end(names)) return;
    QString prefix = folder;
    if (!prefix.endsWith(u'/')) prefix += u'/';
    const Beside beside{paths::WalkToFolder(QFile::encodeName(folder).toStdString())};
    if (!beside.walked.ok()) {
        for (const QString& name : names) made.remove(name);
        QString why = beside.walked.refusal ? refusalText(*beside.walked.refusal)
                                            : SystemReason(beside.walked.error);
        if (why.endsWith(u'.')) why.chop(1);  // the message ends the sentence
        throw BatchWriteError(prefix + *first, why);
    }
    for (const QString& name : names) {
        if (!made.holds(name)) continue;
        const QString place = prefix + name;
        if (place == output || sameFile(beside, name, output)) {
            made.remove(name);
        } else if (holdsOtherFile(beside, name)) {
            made.remove(name);
            if (!kept_.contains(place)) kept_ << place;
        } else {
            moveFile(made, name, beside, place);
            rememberPut(beside, name);
        }
    }
}

QString KeptFilesMessage(const QStringList& kept) {
    if (kept.isEmpty()) return {};
    return QStringLiteral(
               "These files were kept as they were; the library's report files of the same "
               "names from this batch run were not put in their place:\n") +
           kept.join(u'\n');
}

}  // namespace kalv::app
