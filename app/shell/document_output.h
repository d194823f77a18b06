// The commands on the active worksheet's document output (the report of its last run): copy
// the selection to the clipboard as rich text and plain text, select all of it, save it as a
// rich-text file, and set its type size. Each first closes the getting-started window and does
// nothing more while no worksheet is the active child window.
#pragma once

#include <QString>

class QTextDocument;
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
// Saves the document output as rich text at `path`, as every file the program writes is saved
// (writeWholeFile), raising its errors.
void SaveDocumentOutput(const QString& path, const QTextDocument& document);
// The ten font-size items: the whole document output in this type size.
void SetDocumentOutputFontSize(double points);

// The clipboard formats the copy puts the rich text under.
inline const QString kRichTextMimeType = QStringLiteral("text/rtf");

}  // namespace kalv::app
