// A folder of the process's own for temporary files, "kalveno-KIND-PID-XXXXXX", held through a
// descriptor from the moment it is made: what the program reads from it, moves out of it and
// removes with it is reached through that descriptor, never through the folder's name, which
// someone may have swapped for a link meanwhile.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/owned_fd.h"
#include "run/report_write_failure.h"

namespace kalv::app {

class ProcessFolder {
  public:
    // Makes the folder in the first of `parents` that serves (see temporary_folders.h). Before
    // it makes its own there, it removes the run, batch and runtime folders of the user's own
    // whose process has died (a killed program, a tool stopped by a limit) and whose lock nobody
    // holds; the process holds the lock on its own while it lives. Throws ReportWriteFailure
    // (naming the last folder tried, and in its detail every folder tried with the reason it
    // did not serve) when none does.
    ProcessFolder(const char* kind, const QStringList& parents);
    // Removes the folder with what it holds.
    ~ProcessFolder();
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    // The path the folder was made at.
    const QString& path() const { return path_; }
    // The folder's descriptor.
    int descriptor() const { return folder_.get(); }

    // The bytes of the regular file `name` in the folder, never read through a link; nothing
    // when there is no such name. Raises RunError as readWholeFile does.
    std::optional<QByteArray> read(const QString& name) const;
    // Whether the folder holds the name.
    bool holds(const QString& name) const;
    void remove(const QString& name) const;

  private:
    QString path_;
    QByteArray name_;  // the folder's name in its parent
    OwnedFd parent_;
    OwnedFd folder_;  // also holds the lock
};

}  // namespace kalv::app
