// A report (the document output's text) laid out on pages so that nothing of it is lost: a
// fixed-pitch type, so its tables stay tables, at the largest size up to 10 points at which its
// longest line fits the page width, but never below 6 points; only a line that is still too
// long at 6 points wraps. The lines run down the pages as they stand, with no header.
#pragma once

#include <QString>
#include <QSize>
#include <vector>

#include "print/print_document.h"

class QPrinter;

namespace kalv::app {

inline constexpr double kReportLargestPoints = 10;
inline constexpr double kReportSmallestPoints = 6;

// The size (in points, to a tenth) at which the report prints on a page `width` twips wide.
double ReportFontSize(const QString& text, int width);

// The report's pages on a printable area of `paintSize` twips.
std::vector<PrintPage> ReportPages(const QString& text, QSize paintSize);

// Prints the report on the printer's pages; RunError 482 when the printer fails.
void PrintReport(const QString& text, QPrinter& printer);

}  // namespace kalv::app
