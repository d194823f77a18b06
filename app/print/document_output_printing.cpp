/*
 * Prints the text of a worksheet's document output pane and opens page set-up for the shared print
 * document. PrintDocumentOutput takes the pane from the edit target and passes it to
 * PrintDocumentOutputOf. That function prepares a separate high-resolution printer, shows the
 * print dialog with a proposed PDF, names the job and hands plain text to the report printer.
 * PageSetup works on VP() instead, after hiding the preview.
 */
#include "print/document_output_printing.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "common/message_box.h"
#include "edit/edit_command.h"
#include "print/frm_print_preview.h"
#include "print/pdf_proposal.h"
#include "print/print_dialogs.h"
#include "print/print_document.h"
#include "print/report_printing.h"
#include "print/worksheet_printing.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/getting_started_window.h"
#include "program/program_window.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

// Made at namespace scope, so both binders exist before main runs.
const CommandBinder bindOutput(Command::PrintDocumentOutput, PrintDocumentOutput);
const CommandBinder bindPageSetup(Command::mnuFilePageSetup, PageSetup);

// The worksheet whose pane the document output is; nullptr for a pane of no worksheet.
const Worksheet* worksheetOf(const QTextEdit& output) {
    // The pane may sit inside other widgets of the worksheet, so the whole parent chain is
    // searched and the nearest Worksheet ancestor wins.
    for (const QObject* o = output.parent(); o; o = o->parent()) {
        if (const auto* ws = dynamic_cast<const Worksheet*>(o)) return ws;
    }
    return nullptr;
}

}  // namespace

QString DocumentOutputName(const QTextEdit& output) {
    const QString name = QStringLiteral("KALVENO 4.3 document output");
    // Only the file name of lblInputString's path is kept: /data/plan.kal gives " of plan.kal".
    if (const Worksheet* ws = worksheetOf(output))
        return name + QStringLiteral(" of ") + QFileInfo(ws->lblInputString.Get()).fileName();
    return name;
}

void PrintDocumentOutputOf(QTextEdit& output, QWidget* parent) {
    try {
        // A printer of its own: the page set-up of the print document does not apply.
        QPrinter printer(QPrinter::HighResolution);
        HoldMinimumMargins(printer);
        const QTextCursor selection = output.textCursor();
        // Selection is preselected in the dialog only when the pane has selected text.
        printer.setPrintRange(selection.hasSelection() ? QPrinter::Selection : QPrinter::AllPages);
        if (!ShowPrintDialog(printer, parent,
                             ProposedPdf(worksheetOf(output), QStringLiteral("report"))))
            return;
        printer.setDocName(DocumentOutputName(output));
        // The selection prints only if the dialog left Selection chosen and text is still
        // selected; otherwise the whole pane prints.
        const bool selected =
            printer.printRange() == QPrinter::Selection && selection.hasSelection();
        PrintReport(selected ? selection.selection().toPlainText() : output.toPlainText(), printer);
    } catch (const RunError& e) {
        // A cancelled dialog says nothing; any other failure is reported.
        if (e.number() != err::DialogCancelled) msgBox(PrintingTrapMessage(e));
    }
}

void PrintDocumentOutput() {
    const EditTarget target = StartEditCommand();
    if (!target.childOpen || !target.docOutput) return;
    PrintDocumentOutputOf(*target.docOutput, globals().MainForm);
}

void PageSetup() {
    CloseGettingStartedWindow();
    PrintDocument& vp = VP();
    HidePrintPreview();
    try {
        vp.PrintDialog(1, globals().MainForm);
    } catch (const RunError&) {
        // Page set-up shows no message.
    }
}

}  // namespace kalv::app
