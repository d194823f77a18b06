// The commands on the active worksheet's document output (the report of its last run): copy
// the selection to the clipboard as rich text and plain text, select all of it, save it as a
// rich-text file, and set its type size. Each first closes the getting-started window and does
// nothing more while no worksheet is the active child window. Also the file-date service of
// File Open.
#pragma once

#include <QString>

class QTextEdit;

namespace kalv::app {

class frmSS;

// The document output of the active worksheet; nullptr when the active child window is not a
// worksheet or there is none.
QTextEdit* activeDocumentOutput();

// Edit > "Copy from Document &Output" (also the toolbar's CopyDoc).
void mnuOutputClipboard_Click();
// Edit > "Select All &Document Output".
void mnuOutputSelectAll_Click();
// File > "Save &Document Output (*.rtf)".
void mnuSaveOutputdisk_Click();
// The ten font-size items: the whole document output in this type size.
void SetDocumentOutputFontSize(double points);

// The clipboard formats the copy puts the rich text under.
inline const QString kRichTextMimeType = QStringLiteral("text/rtf");

// The file's last access and last modification as date-and-time texts ("M/d/yyyy h:mm:ss AM"),
// into the two outputs; a path that cannot be read leaves both as they were.
void GetFileDates(const QString& path, QString& lastAccessed, QString& lastModified);

}  // namespace kalv::app
