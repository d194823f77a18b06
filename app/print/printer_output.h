// Where a printout goes: onto a printer queue, or into the file a printer prints into. Every
// printout of the program (worksheets, pages, the document output, the chart, the help
// printouts) is painted through here, so that a file is written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace kalv::app {

// Paints a printout with a painter begun on the device; the device gives the page layout and
// its resolution, and takes newPage() between pages.
using PaintPrintout = std::function<void(QPainter& painter, QPagedPaintDevice& device)>;

// Paints a printout on the printer. A printer that prints into a file makes the PDF in memory
// first and then writes the file as a save does (see WritePrintedFile): a print that fails
// leaves the file that stood at that name whole. A printer queue that cannot start or fails
// is RunError 482 "Printer error".
void PaintOnPrinter(QPrinter& printer, const PaintPrintout& paint);

// Makes the file at `path` hold exactly `bytes`, as a worksheet save writes its file: the new
// contents go into a temporary file beside it, which replaces it only once it is whole on
// disk; a symbolic link is written through to its target; the file's mode stays. A name that
// stands for a descriptor the program holds open (/dev/stdout, /dev/fd/N) is written into that
// descriptor where it stands. Anything else but a regular file (a folder, a device, a pipe) is
// left alone. A failure is a RunError whose description names the file and the system's reason
// ("... No space left on device").
void WritePrintedFile(const QString& path, const QByteArray& bytes);

// Why no file can be written at `path`, as the system says it ("Is a directory", "Permission
// denied"), found without changing anything there; "" when nothing stands in the way.
QString WhyFileCannotBeWritten(const QString& path);

// The description of a file that was not written: the file and the reason.
QString FileNotWrittenText(const QString& path, const QString& reason);

}  // namespace kalv::app
