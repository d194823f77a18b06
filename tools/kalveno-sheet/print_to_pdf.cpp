/*
 * Prints a worksheet, or its document output, into a PDF by answering the program's dialogs in
 * advance and then running its own print commands. PrintToPdf installs a printer-dialog answer and
 * a page-range answer, runs one of three print commands, then clears both answers.
 * PrintReportToPdf selects the requested lines in the output pane before printing. ReportRefusal
 * checks that same line range against the pane's line count.
 */
#include "print_to_pdf.h"

#include <QPageSize>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "common/message_box.h"
#include "print/document_output_printing.h"
#include "print/frm_select_pages.h"
#include "print/print_dialogs.h"
#include "print/worksheet_printing.h"
#include "program/globals.h"
#include "worksheet/frm_ss.h"
#include "worksheet/worksheet.h"

namespace kalv::sheet {

namespace {

// The printer dialog answered with the PDF file, and the paper and landscape when asked; its
// other choices as they were offered.
void answerPrinterDialogWith(const QString& pdf, bool landscape = false,
                             std::optional<QSizeF> paperMm = std::nullopt) {
    // Returning true lets the print go ahead; paper and orientation stay as offered unless the
    // request sets them.
    app::SetPrintDialog([pdf, landscape, paperMm](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (paperMm) printer.setPageSize(QPageSize(*paperMm, QPageSize::Millimeter));
        if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
}

}  // namespace

void PrintToPdf(app::Worksheet& ws, const PdfPrintRequest& request) {
    // The shading choice is a program-wide flag, so it is set before any print command runs.
    app::globals().PrintWithoutShading = request.noShading ? 1 : 0;
    answerPrinterDialogWith(request.pdf, request.landscape, request.paperMm);
    // The range as typed into the page selection dialog, which refuses OK while it is wrong.
    app::SetPageRangeAnswer([&](int total, int, int) -> std::optional<std::pair<double, double>> {
        const auto [first, last] = *request.pages;
        const QString error = app::PageRangeError(total, first, last);
        if (error.isEmpty()) return request.pages;
        app::msgBox(error);
        app::msgBox(QStringLiteral("Please correct error before trying to print."));
        // An empty answer acts as a cancel: a rejected range shows both messages and prints
        // nothing.
        return std::nullopt;
    });
    if (request.pages) {
        app::PrintSelectedPagesOf(ws);
    } else if (request.selection) {
        const app::CellRange& s = *request.selection;
        // Selecting the first corner and then extending to the second makes (Row1, Col1) the
        // anchor, as a drag would.
        ws.SS.Select(s.Row1, s.Col1);
        ws.SS.ExtendSelection(s.Row2, s.Col2);
        app::PrintSelectionOf(ws);
    } else {
        app::PrintWorksheetOf(ws);
    }
    // Both answers are cleared so that later dialogs are not answered with this request. The range
    // answer also holds `request` by reference, and it must not outlive this call.
    app::SetPageRangeAnswer(nullptr);
    app::SetPrintDialog(nullptr);
}

QString ReportRefusal(const app::frmSS& ws, const ReportPrintRequest& request) {
    if (!request.lines) return {};
    const int count = ws.docStyleOutputBox()->document()->blockCount();
    const auto [first, last] = *request.lines;
    // With 10 lines, 3..10 passes, while 0..2 and 4..11 are refused.
    if (first < 1 || last < first || last > count)
        return QStringLiteral("the document output has lines 1 to %1").arg(count);
    return {};
}

void PrintReportToPdf(app::frmSS& ws, const ReportPrintRequest& request) {
    QTextEdit& box = *ws.docStyleOutputBox();
    if (request.lines) {
        // Selected as a user drags from the start of the first line to the end of the last.
        const QTextDocument& text = *box.document();
        // Blocks are numbered from 0 and lines from 1, hence the -1.
        QTextCursor selection(text.findBlockByNumber(request.lines->first - 1));
        const QTextBlock last = text.findBlockByNumber(request.lines->second - 1);
        // A block's length counts its end separator, so the -1 ends the selection on the last
        // line's final character.
        selection.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        box.setTextCursor(selection);
    }
    answerPrinterDialogWith(request.pdf);
    app::PrintDocumentOutputOf(box, nullptr);
    app::SetPrintDialog(nullptr);
}

}  // namespace kalv::sheet
