// The import of earlier-version input files: File Open hands over a file whose first line is
// no version-4 header; the user names its application, and the file's fixed-column lines fill
// a new, untitled worksheet of that application.
#pragma once

#include <QString>

namespace kalv::app {

// Entered by File Open with its data input positioned after line 1 and `lineBuffer` (TmpStr)
// holding that line; every further line is read into it. `fileDate` is the file's
// last-modified date as File Open got it ("M/d/yyyy h:mm:ss AM"), or "". Closes the input
// unless a run-time error ends it, which File Open's error report then handles.
void ImportOldFormatFile(QString& lineBuffer, const QString& fileDate);

// The "When last updated:" text of a file date: "dd mmmm yyyy", "" for an empty date.
QString ImportedFileDateLabel(const QString& fileDate);

}  // namespace kalv::app
