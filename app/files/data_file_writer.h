// The writer of worksheet data files: the five header lines (version, application, date,
// comment, output area) and the application's key lines, in Windows-1252 with CR LF line ends.
// The file is written whole by writeWholeFile, so a failed save never destroys the previous
// copy and the file keeps its links, mode and owner.
#pragma once

#include <QByteArray>
#include <QString>

#include "common/run_error.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// The file's text for the worksheet under this application name; the key spellings of the
// save on closing when `onClosing`. False, with nothing built, when the name is none of the
// twenty. Raises error 9 for a comment index outside 0 to 50.
bool BuildWorksheetFileText(const Worksheet& ws, const QString& application, bool onClosing,
                            QString& text);

// What a worksheet's file keeps of it.
enum class SavedWhole { Yes, FirstPointsOnly, Cancelled };

// What is asked before a worksheet's file text is written to `path`, each with a way not to
// save: the notices, with OK to save and Cancel not to save, of a TIMSER worksheet's time points
// beyond the ones the file keeps (a data file's series lines hold the first 100 points, as every
// reader of the files takes them) and of characters of the text that Windows-1252 lacks and the
// file holds as "?"; then, where the save would remove the copies that saves of the file which
// did not end left, whether they may go (CopyOfUnfinishedSaveMayGo). Cancelled when the user
// said not to save at any; FirstPointsOnly when the file keeps only the first points.
SavedWhole AskBeforeTheSave(const Worksheet& ws, const QString& application, const QString& text,
                            const QString& path);

// File Save's and Save As's writer: writes the worksheet to `path` and sets `result` to 0 when
// written (the worksheet is then unchanged: EditFlag false, FormCommentSave its comment; a
// TIMSER worksheet whose later points the file does not keep still counts as changed), -1 for
// an application name that is none of the twenty, 32755 when the user cancelled the save at a
// notice before it (nothing written), otherwise the number of the error that stopped
// it, each failure after its own message. A failure leaves the file as it was.
void WriteWorksheetFile(Worksheet& ws, const QString& path, const QString& application,
                        int& result);

// Writes the text to the path in Windows-1252 (raising the errors of writeWholeFile, 75 for a
// read-only file, and 7 for a text longer than File Open reads, kDataFileLimit). A character
// the code page lacks is written as "?": AskBeforeTheSave tells the user so beforehand.
void WriteDataFileText(const QString& path, const QString& text);

// The messages the writers show.
inline const QString kReadOnlyMessage = QStringLiteral(
    "While attempting to save your file, a path/file access error occured.  This can occur if "
    "the file is read-only.  Files on a CD-ROM are read-only and cannot be overwritten.  Files "
    "copied from a CD-ROM to your local hard drive are automatically set to read-only.  To be "
    "able to save changes to these files, right click on the file name, select properties and "
    "remove the check mark from the read-only box.");
// What a save refused as error 75 shows: the message above, followed by the reason this system
// gave where the error carries one (a disk mounted for another user, another user's file),
// whose words the message's own steps would not mend.
QString ReadOnlyMessage(const RunError& error);
inline const QString kApplicationNameNotValid =
    QStringLiteral("Error:  Application name within worksheet not valid.");
inline const QString kCharactersNotKept = QStringLiteral(
    "Notice:  The worksheet's title, comment or cells hold characters that a KALVENO data file "
    "cannot keep: it holds only the Western European characters of Windows-1252.  Each of them "
    "is saved as \"?\".  Choose OK to save with \"?\" in their place, or Cancel not to save.");

// The comment as line 4 holds it: a comment may have several lines, so its line breaks are
// written as "\n" and its backslashes as "\\"; DecodeComment turns it back.
QString EncodeComment(const QString& comment);
QString DecodeComment(const QString& value);

}  // namespace kalv::app
