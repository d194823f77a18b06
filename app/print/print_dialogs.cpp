#include "print/print_dialogs.h"

#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace kalv::app {

namespace {

PrintDialogFunction& printDialog() {
    static PrintDialogFunction dialog;
    return dialog;
}

PrintDialogFunction& pageSetupDialog() {
    static PrintDialogFunction dialog;
    return dialog;
}

PrinterDestinationFunction& destination() {
    static PrinterDestinationFunction function;
    return function;
}

}  // namespace

void SetPrintDialog(PrintDialogFunction dialog) { printDialog() = std::move(dialog); }

void SetPageSetupDialog(PrintDialogFunction dialog) { pageSetupDialog() = std::move(dialog); }

bool ShowPrintDialog(QPrinter& printer, QWidget* parent, const QString& proposedPdf) {
    // Never the file of the printout before, nor Qt's own proposal in the current folder.
    if (printer.outputFormat() == QPrinter::PdfFormat && !proposedPdf.isEmpty())
        printer.setOutputFileName(proposedPdf);
    if (printDialog()) return printDialog()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    // The selection choice is offered only where the caller enabled it on the printer.
    if (printer.printRange() == QPrinter::Selection) dialog.setOption(QPrintDialog::PrintSelection);
    // The file box of "Print to File (PDF)", for a user who turns from a queue to a file.
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (file && !proposedPdf.isEmpty()) file->setText(proposedPdf);
    return dialog.exec() == QDialog::Accepted;
}

bool ShowPageSetupDialog(QPrinter& printer, QWidget* parent) {
    if (pageSetupDialog()) return pageSetupDialog()(printer, parent);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SetPrinterDestination(PrinterDestinationFunction function) {
    destination() = std::move(function);
}

PrinterDestination DestinationOf(const QPrinter& printer) {
    if (destination()) return destination()(printer);
    const bool queue = printer.outputFormat() == QPrinter::NativeFormat;
    return {queue ? printer.printerName() : QString(), printer.outputFileName()};
}

bool PrintsToQueue(const QPrinter& printer) {
    const PrinterDestination d = DestinationOf(printer);
    return !d.queue.isEmpty() && d.file.isEmpty();
}

}  // namespace kalv::app
