#include "print/print_dialogs.h"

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

}  // namespace

void SetPrintDialog(PrintDialogFunction dialog) { printDialog() = std::move(dialog); }

void SetPageSetupDialog(PrintDialogFunction dialog) { pageSetupDialog() = std::move(dialog); }

bool ShowPrintDialog(QPrinter& printer, QWidget* parent) {
    if (printDialog()) return printDialog()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    // The selection choice is offered only where the caller enabled it on the printer.
    if (printer.printRange() == QPrinter::Selection) dialog.setOption(QPrintDialog::PrintSelection);
    return dialog.exec() == QDialog::Accepted;
}

bool ShowPageSetupDialog(QPrinter& printer, QWidget* parent) {
    if (pageSetupDialog()) return pageSetupDialog()(printer, parent);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintsToQueue(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
           !printer.printerName().isEmpty();
}

}  // namespace kalv::app
