// The private folder in which a batch run's library calls write their report files, and the
// putting of those files into the folder the user chose.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "run/run_report.h"

namespace kalv::app {

// Makes a private folder and makes it the current folder, so that the library's report files
// ("output.res", "output.csv") of every call land there; the previous current folder comes
// back and the private folder goes when the run ends.
class BatchRunFolder {
  public:
    BatchRunFolder();  // raises BatchWriteError when the folder cannot be made
    ~BatchRunFolder();
    BatchRunFolder(const BatchRunFolder&) = delete;
    BatchRunFolder& operator=(const BatchRunFolder&) = delete;

    // Moves the report files the calls have left since the last delivery into `folder`. None
    // goes over `output` (the run's CSV file). A file of that name already in the folder is
    // replaced only when a batch run of this program put it there; any other file is kept and
    // the report file dropped, and keptFiles() names it. When a call did not write one of the
    // report files whole, none is moved, and BatchWriteError names that file and the system's
    // reason. Raises BatchWriteError.
    void deliverReports(const QString& folder, const QString& output);
    // The files that were kept in place of a report file, each once.
    const QStringList& keptFiles() const { return kept_; }

  private:
    std::optional<PrivateReportFolder> folder_;
    QStringList kept_;
};

// The message naming the kept files; empty when there are none.
QString KeptFilesMessage(const QStringList& kept);

}  // namespace kalv::app
