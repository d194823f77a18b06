// Print Document Output (the active worksheet's report, after the printer dialog, on a printer
// of its own) and Page Set-up (the page layout of the program's print document).
#pragma once

#include <QString>

class QTextEdit;
class QWidget;

namespace kalv::app {

// The name of the print job of a document output, as the printer queue (and a PDF's title)
// shows it: what it is and, for the pane of a worksheet, the worksheet's file name.
QString DocumentOutputName(const QTextEdit& output);

// Prints a document output after the printer dialog: the selection when the dialog's
// Selection choice is taken, else the whole text, to the printer and copies chosen there, laid
// out as a report (report_printing.h) whatever the pane shows.
// Cancel prints nothing; any other failure is shown.
void PrintDocumentOutputOf(QTextEdit& output, QWidget* parent);

void PrintDocumentOutput();
void PageSetup();

}  // namespace kalv::app
