// Where the report files of a run's library and component calls are written, and what the
// program learns of them.
//
// The calls write "output.res" (and "output.csv") in the current folder. A run makes a folder of
// its own the current folder for its calls (PrivateReportFolder), so no other process writes
// there and no other run's report is ever taken for its own. The calls' results say nothing of
// the report files: each object is asked, as it is let go, for the first report file of its
// process that did not take its whole text, and that failure waits here until the run that made
// the calls takes it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "common/owned_fd.h"
#include "run/process_folder.h"
#include "run/report_write_failure.h"
#include "kalv/platform/com.h"

namespace kalv::app {

// The names of the report file and the table file the calls write.
inline const QString kReportFileName = QStringLiteral("output.res");
inline const QString kTableFileName = QStringLiteral("output.csv");

// The report file the calls write now: "output.res" in the current folder, reached through the
// current folder itself (a relative path), not through its name.
QString CurrentReportPath();

// A new folder of this process's own (a ProcessFolder, "kalveno-KIND-PID-XXXXXX") in the first of
// the folders for temporary files that serves (TemporaryFolderOrder), the current folder while
// the object lives. The previous current folder comes back and the folder goes, with whatever it
// holds, when the object goes.
class PrivateReportFolder {
  public:
    // `kind` becomes part of the folder's name ("run", "batch"). Throws ReportWriteFailure
    // (naming the last folder tried, and in its detail every folder tried with the reason it
    // did not serve) when no folder can be made or entered.
    explicit PrivateReportFolder(const char* kind);
    // The same in the first of `folders` that takes it.
    PrivateReportFolder(const char* kind, const QStringList& folders);
    ~PrivateReportFolder();
    PrivateReportFolder(const PrivateReportFolder&) = delete;
    PrivateReportFolder& operator=(const PrivateReportFolder&) = delete;

    const QString& path() const { return folder_.path(); }
    // The folder, for what the program reads from it and moves out of it.
    const ProcessFolder& files() const { return folder_; }

  private:
    OwnedFd previous_;  // the current folder before, which comes back
    ProcessFolder folder_;
};

// Puts a finished report into the file at `path` as one whole file (paths::ReplaceWholeFile): a
// new file of a fresh name beside it, given the mode of the old file as that file was opened
// (never through a link), is renamed over it, so a reader finds the old report or the new one
// and never a part of either. The path is walked through no other user's link; a file that
// refuses to be written (read-only, immutable), anything but a regular file, and what the rule
// towards other users refuses at the name (another user's pipe or device, a name another user
// may have given a file) are left as they are. The failure, if any: the error number, with
// what was found as its detail where the rule refused. The path is the program folder's report,
// whose name the user does not choose: where the rule refused, or a folder or anything but a
// regular file has the name, the detail says what the user can remove, or which folder leave
// out of the program folder's path, for the next run to save its report there.
std::optional<ReportWriteFailure> PutReportInPlace(const QString& path, const QByteArray& bytes);

// Asks the object what its calls made of their report files (an object that cannot say is
// taken to have written them whole) and keeps the first failure until it is taken. The report
// files are those in the current folder.
void NoteReportFailuresOf(com::IUnknown* object);

// The first failure noted since the last take, and forgets it.
std::optional<ReportWriteFailure> TakeReportWriteFailure();

// A reference to a library or component object which, when it lets the object go, first notes
// what the object's calls made of their report files.
template <class T>
class ReportingReference {
  public:
    ReportingReference() = default;
    explicit ReportingReference(T* adopted) : object_(adopted) {}
    ReportingReference(ReportingReference&&) = default;
    ReportingReference& operator=(ReportingReference&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::move(other.object_);
        }
        return *this;
    }
    ~ReportingReference() { reset(); }

    void reset() {
        NoteReportFailuresOf(object_.get());
        object_.reset();
    }
    T* get() const { return object_.get(); }
    explicit operator bool() const { return bool(object_); }

  private:
    com::ComPtr<T> object_;
};

}  // namespace kalv::app
