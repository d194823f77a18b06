// The writer of worksheet data files: the five header lines (version, application, date,
// comment, output area) and the application's key lines, in Windows-1252 with CR LF line ends.
// The file is written whole through a temporary file beside it and renamed over the old one,
// so a failed save never destroys the previous copy.
#pragma once

#include <QByteArray>
#include <QString>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The file's text for the worksheet under this application name; the key spellings of the
// save on closing when `onClosing`. False, with nothing built, when the name is none of the
// twenty. Raises error 9 for a comment index outside 0 to 50.
bool BuildWorksheetFileText(const Worksheet& ws, const QString& application, bool onClosing,
                            QByteArray& bytes);

// File Save's and Save As's writer: writes the worksheet to `path` and sets `result` to 0 when
// written (the worksheet is then unchanged: EditFlag false, FormCommentSave its comment), -1
// for an application name that is none of the twenty, otherwise the number of the error that
// stopped it, each failure after its own message. A failure leaves the file as it was.
void WriteWorksheetFile(Worksheet& ws, const QString& path, const QString& application,
                        int& result);

// Writes the bytes to the path; raises 75 for a file that is read-only, like the errors of a
// failed write.
void WriteDataFileBytes(const QString& path, const QByteArray& bytes);

// The messages the writers show.
inline const QString kReadOnlyMessage = QStringLiteral(
    "While attempting to save your file, a path/file access error occured.  This can occur if "
    "the file is read-only.  Files on a CD-ROM are read-only and cannot be overwritten.  Files "
    "copied from a CD-ROM to your local hard drive are automatically set to read-only.  To be "
    "able to save changes to these files, right click on the file name, select properties and "
    "remove the check mark from the read-only box.");
inline const QString kApplicationNameNotValid =
    QStringLiteral("Error:  Application name within worksheet not valid.");

// The comment as line 4 holds it: a comment may have several lines, so its line breaks are
// written as "\n" and its backslashes as "\\"; DecodeComment turns it back.
QString EncodeComment(const QString& comment);
QString DecodeComment(const QString& value);

}  // namespace kalv::app
