#include "batch/batch_run_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "batch/batch_output.h"
#include "common/run_error.h"
#include "common/text_file.h"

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

std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                        std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The report files the batch runs of this program have put into folders, as they were left.
std::vector<FileIdentity>& putByBatch() {
    static std::vector<FileIdentity> files;
    return files;
}

void rememberPut(const QString& path) {
    const std::optional<FileIdentity> id = identityOf(path);
    if (!id) return;
    auto& files = putByBatch();
    std::erase_if(files, [&](const FileIdentity& f) {
        return f.device == id->device && f.inode == id->inode;
    });
    files.push_back(*id);
}

// A file of the name is there and no batch run put it there as it is now.
bool holdsOtherFile(const QString& path) {
    const std::optional<FileIdentity> id = identityOf(path);
    return id && std::find(putByBatch().begin(), putByBatch().end(), *id) == putByBatch().end();
}

// Moves the file `name` out of the batch's folder to `to`: a rename, or a copy where the two
// folders lie on different drives. The file is reached through the folder's descriptor.
void moveFile(const ProcessFolder& folder, const QString& name, const QString& to) {
    if (::renameat(folder.descriptor(), QFile::encodeName(name).constData(), AT_FDCWD,
                   QFile::encodeName(to).constData()) == 0) {
        return;
    }
    if (errno != EXDEV) throw BatchWriteError(to, errno);
    try {
        writeWholeFile(to, folder.read(name).value_or(QByteArray()));
    } catch (const RunError& e) {
        throw BatchWriteError(to, e.description());
    }
    folder.remove(name);
}

}  // namespace

BatchRunFolder::BatchRunFolder() {
    try {
        folder_.emplace("batch");
    } catch (const ReportWriteFailure& failure) {
        if (failure.detail.isEmpty()) throw BatchWriteError(failure.file, failure.error);
        throw BatchWriteError(failure.file,
                              failure.reason() + QStringLiteral(". ") + failure.detail);
    }
    TakeReportWriteFailure();  // an earlier run's, not this one's
}

BatchRunFolder::~BatchRunFolder() = default;

void BatchRunFolder::deliverReports(const QString& folder, const QString& output) {
    if (const std::optional<ReportWriteFailure> failure = TakeReportWriteFailure()) {
        // What the calls left is not what they wrote: an empty or cut file is no report.
        for (const QString& name : {kReportFileName, kTableFileName}) folder_->files().remove(name);
        throw BatchWriteError(failure->file, failure->error);
    }
    const ProcessFolder& made = folder_->files();
    for (const QString& name : {kReportFileName, kTableFileName}) {
        if (!made.holds(name)) continue;
        QString place = folder;
        if (!place.endsWith(u'/')) place += u'/';
        place += name;
        if (place == output || sameFile(place, output)) {
            made.remove(name);
        } else if (holdsOtherFile(place)) {
            made.remove(name);
            if (!kept_.contains(place)) kept_ << place;
        } else {
            moveFile(made, name, place);
            rememberPut(place);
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
