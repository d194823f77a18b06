// The worksheet printed into a PDF file as the program's print commands print it: Print
// Worksheet (the application's print area), Print Selection (a block, selected from its first
// to its second corner) or Print Selected Pages (a page range of the whole grid), with the
// printer dialog answered with the file and the page selection answered with the range.
#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "worksheet/worksheet_model.h"

namespace kalv::app {
class Worksheet;
}

namespace kalv::sheet {

struct PdfPrintRequest {
    QString pdf;
    std::optional<std::pair<double, double>> pages;  // Print Selected Pages
    std::optional<app::CellRange> selection;         // Print Selection: first, then second corner
    bool noShading = false;                          // the option to print without shading
};

// Prints; what the program would show goes through its message boxes. A page range that the
// page selection dialog would refuse shows its error and prints nothing.
void PrintToPdf(app::Worksheet& ws, const PdfPrintRequest& request);

}  // namespace kalv::sheet
