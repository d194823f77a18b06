// The worksheet printed into a PDF file as the program's print commands print it: Print
// Worksheet (the application's print area), Print Selection (a block, selected from its first
// to its second corner) or Print Selected Pages (a page range of the whole grid), with the
// printer dialog answered with the file and the page selection answered with the range; or
// its document output as Print Document Output prints it.
#pragma once

#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>

#include "worksheet/worksheet_model.h"

namespace kalv::app {
class Worksheet;
class frmSS;
}  // namespace kalv::app

namespace kalv::sheet {

struct PdfPrintRequest {
    QString pdf;
    std::optional<std::pair<double, double>> pages;  // Print Selected Pages
    std::optional<app::CellRange> selection;         // Print Selection: first, then second corner
    bool noShading = false;                          // the option to print without shading
    bool landscape = false;                          // landscape chosen in the printer dialog
    std::optional<QSizeF> paperMm;  // a paper size chosen in the printer dialog, in millimetres
};

// Prints; what the program would show goes through its message boxes. A page range that the
// page selection dialog would refuse shows its error and prints nothing.
void PrintToPdf(app::Worksheet& ws, const PdfPrintRequest& request);

// The document output printed into a PDF file as Print Document Output prints it: the whole
// text, or with `lines` the lines first to last (counted from 1) selected in the pane.
struct ReportPrintRequest {
    QString pdf;
    std::optional<std::pair<int, int>> lines;
};

// Why the document output cannot be printed as asked ("" when it can).
QString ReportRefusal(const app::frmSS& ws, const ReportPrintRequest& request);
void PrintReportToPdf(app::frmSS& ws, const ReportPrintRequest& request);

}  // namespace kalv::sheet
