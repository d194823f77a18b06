/*
 * Serves the menu commands that act on the document-style output box of the active worksheet. Each
 * command closes the getting-started window, finds the box through activeDocumentOutput, and stops
 * quietly when there is none. Copying puts the selection on the clipboard as both rich text and
 * plain text. Saving writes the whole document as rich text to a file the user picks. The size
 * commands change the type size of the existing text and the default size for text added later.
 */
#include "shell/document_output.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "common/file_dialog.h"
#include "common/text_file.h"
#include "program/commands.h"
#include "program/getting_started_window.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "shell/rtf_writer.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuOutputClipboard, mnuOutputClipboard_Click);
KALV_BIND_COMMAND(mnuOutputSelectAll, mnuOutputSelectAll_Click);
KALV_BIND_COMMAND(mnuSaveOutputdisk, mnuSaveOutputdisk_Click);
KALV_BIND_COMMAND(mnufont6, [] { SetDocumentOutputFontSize(6.75); });
KALV_BIND_COMMAND(mnuFont8, [] { SetDocumentOutputFontSize(8); });
KALV_BIND_COMMAND(mnuFont9, [] { SetDocumentOutputFontSize(9); });
KALV_BIND_COMMAND(mnuFont10, [] { SetDocumentOutputFontSize(10); });
KALV_BIND_COMMAND(mnuFont11, [] { SetDocumentOutputFontSize(11); });

QTextEdit* activeDocumentOutput() {
    const ProgramWindow* main = globals().MainForm;
    if (!main) return nullptr;
    const frmSS* worksheet = main->activeChildAs<frmSS>();
    return worksheet ? worksheet->docStyleOutputBox() : nullptr;
}

void mnuOutputClipboard_Click() {
    CloseGettingStartedWindow();
    QTextEdit* output = activeDocumentOutput();
    if (!output) return;
    const QTextCursor cursor = output->textCursor();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of the data object, so it is not deleted here; an empty
    // selection gives empty plain text.
    auto* data = new QMimeData;
    data->setData(kRichTextMimeType, rtfFromSelection(cursor));
    data->setText(cursor.selection().toPlainText());
    clipboard->setMimeData(data);
}

void mnuOutputSelectAll_Click() {
    CloseGettingStartedWindow();
    QTextEdit* output = activeDocumentOutput();
    if (!output) return;
    QTextCursor cursor(output->document());
    cursor.setPosition(0);
    // The document's character count includes its final paragraph separator, so the last valid
    // position is one less; an empty document has a count of 1, and the selection then runs from 0
    // to 0.
    cursor.setPosition(output->document()->characterCount() - 1, QTextCursor::KeepAnchor);
    output->setTextCursor(cursor);
}

void mnuSaveOutputdisk_Click() {
    CloseGettingStartedWindow();
    QTextEdit* output = activeDocumentOutput();
    if (!output) return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("Save As");
    request.cancelError = false;
    request.flags = OverwritePrompt | HideReadOnly | PathMustExist;  // 2054
    request.filter = QStringLiteral("Rich Text Format (*.rtf)|*.RTF");
    request.fileName.clear();
    const QString path = showFileDialog(request).fileName();
    // An empty name means the dialog was cancelled, so the window title and the file stay
    // unchanged; errors from writing the file are not caught here.
    if (path.isEmpty()) return;
    globals().MainForm->setWindowTitle(path);
    SaveDocumentOutput(path, *output->document());
}

void SaveDocumentOutput(const QString& path, const QTextDocument& document) {
    writeWholeFile(path, rtfFromDocument(document));
}

void SetDocumentOutputFontSize(double points) {
    CloseGettingStartedWindow();
    QTextEdit* output = activeDocumentOutput();
    if (!output) return;
    // The text there now, and the text a later run puts there.
    QFont font = output->font();
    font.setPointSizeF(points);
    output->setFont(font);
    output->document()->setDefaultFont(font);
    QTextCursor all(output->document());
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(points);
    // Merging a format that holds only the size replaces any explicit size on each fragment and
    // leaves bold, colour and the other properties as they are.
    all.mergeCharFormat(size);
}

}  // namespace kalv::app
