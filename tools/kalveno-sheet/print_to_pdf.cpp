#include "print_to_pdf.h"

#include <QPrinter>

#include "common/message_box.h"
#include "print/frm_select_pages.h"
#include "print/print_dialogs.h"
#include "print/worksheet_printing.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"

namespace kalv::sheet {

void PrintToPdf(app::Worksheet& ws, const PdfPrintRequest& request) {
    app::globals().PrintWithoutShading = request.noShading ? 1 : 0;
    app::SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(request.pdf);
        return true;
    });
    // The range as typed into the page selection dialog, which refuses OK while it is wrong.
    app::SetPageRangeAnswer([&](int total, int, int) -> std::optional<std::pair<double, double>> {
        const auto [first, last] = *request.pages;
        const QString error = app::PageRangeError(total, first, last);
        if (error.isEmpty()) return request.pages;
        app::msgBox(error);
        app::msgBox(QStringLiteral("Please correct error before trying to print."));
        return std::nullopt;
    });
    if (request.pages) {
        app::PrintSelectedPagesOf(ws);
    } else if (request.selection) {
        const app::CellRange& s = *request.selection;
        ws.SS.Select(s.Row1, s.Col1);
        ws.SS.ExtendSelection(s.Row2, s.Col2);
        app::PrintSelectionOf(ws);
    } else {
        app::PrintWorksheetOf(ws);
    }
    app::SetPageRangeAnswer(nullptr);
    app::SetPrintDialog(nullptr);
}

}  // namespace kalv::sheet
