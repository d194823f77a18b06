// The printer and page set-up dialogs of the program's printing, behind one seam so that tests
// and the command-line tools answer them (choosing a PDF file, paper or orientation) without a
// screen. Without a replacement the Qt dialogs are shown; on a machine with no printer Qt's
// printer dialog still offers printing to a PDF file.
#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace kalv::app {

// A dialog on a printer: true when the user confirmed it, false on Cancel. It may change the
// printer's settings (destination, range, copies, page layout).
using PrintDialogFunction = std::function<bool(QPrinter& printer, QWidget* parent)>;

// Replace the printer dialog or the page set-up dialog; nullptr restores Qt's.
void SetPrintDialog(PrintDialogFunction dialog);
void SetPageSetupDialog(PrintDialogFunction dialog);

// The printer dialog, proposing `proposedPdf` (see pdf_proposal.h) as the file to print into:
// a printer that prints into a PDF file is given it before the dialog, and Qt's dialog shows it
// in its file box also while a printer queue is chosen.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent, const QString& proposedPdf);
bool ShowPageSetupDialog(QPrinter& printer, QWidget* parent);

// Where a printer sends its pages: the printer queue it names (empty for none) and the file it
// prints into (empty for none). A CUPS queue may also be given a file.
struct PrinterDestination {
    QString queue;
    QString file;
};
// Replaces how a printer's destination is read; tests present a printer queue where no CUPS
// runs. nullptr reads the printer's own settings again.
using PrinterDestinationFunction = std::function<PrinterDestination(const QPrinter& printer)>;
void SetPrinterDestination(PrinterDestinationFunction destination);
PrinterDestination DestinationOf(const QPrinter& printer);

// The printer sends its pages to a printer queue. A printer that prints into a file (a PDF, or
// a queue's "print to file") does not: a file is named in the printer dialog each time, which
// asks before it replaces one, so that no earlier printout is overwritten without a word. A
// printer that Qt makes on a machine without printers is a PDF printer without a file.
bool PrintsToQueue(const QPrinter& printer);

}  // namespace kalv::app
