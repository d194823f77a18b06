#include "print/printer_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cerrno>
#include <optional>
#include <string_view>

#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "common/save/write_target.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

namespace {

// Paints on a printer queue; the queue reports its own failures.
void paintOnQueue(QPrinter& printer, const PaintPrintout& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) raiseError(err::PrinterError);
    paint(painter, printer);
    painter.end();
    if (printer.printerState() == QPrinter::Error) raiseError(err::PrinterError);
}

// The PDF the printer would write into its file, made in memory with the printer's page
// layout, resolution, title and creator, so that nothing reaches the file before it is whole.
QByteArray pdfOf(const QPrinter& printer, const PaintPrintout& paint) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(printer.pdfVersion());
    writer.setPageLayout(printer.pageLayout());
    writer.setResolution(printer.resolution());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    QPainter painter;
    if (!painter.begin(&writer)) raiseError(err::PrinterError);
    paint(painter, writer);
    if (!painter.end()) raiseError(err::PrinterError);
    return pdf;
}

}  // namespace

void PaintOnPrinter(QPrinter& printer, const PaintPrintout& paint) {
    const QString file = printer.outputFileName();
    if (file.isEmpty()) {
        paintOnQueue(printer, paint);
        return;
    }
    WritePrintedFile(file, pdfOf(printer, paint));
}

QString FileNotWrittenText(const QString& path, const QString& reason) {
    // A reason of sentences of its own ends with its own full stop.
    return QStringLiteral("The printout could not be written to \"%1\": %2%3")
        .arg(path, reason, reason.endsWith(u'.') ? QString() : QStringLiteral("."));
}

void WritePrintedFile(const QString& path, const QByteArray& bytes) {
    std::optional<FileSave> save;
    try {
        save.emplace(path, FileSave::Takes::FilesAndDescriptors);
    } catch (const RunError& e) {
        // The save names only the kind of failure: the reason is looked up without touching
        // the file, and the save's own text stands where the system gives none.
        const QString reason = WhyFileCannotBeWritten(path);
        throw RunError(e.number(),
                       FileNotWrittenText(path, reason.isEmpty() ? e.description() : reason));
    }
    int error = save->append(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (error == 0) error = save->finish();
    if (error != 0)
        throw RunError(errorNumberForErrno(error, false),
                       FileNotWrittenText(path, SystemReason(error)));
}

QString WhyFileCannotBeWritten(const QString& path) {
    const std::string encoded = QFile::encodeName(path).toStdString();
    if (const auto named = paths::DescriptorNamed(encoded))
        return named->state == paths::NamedDescriptor::State::Writable
                   ? QString()
                   : pathText(paths::DescriptorRefusalText(encoded, *named));
    if (QString refusal = AnotherUsersWayRefusal(path); !refusal.isEmpty()) return refusal;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
        if (!S_ISREG(st.st_mode)) return QStringLiteral("Not a regular file");
        // A file whose owner may not write it is read-only, also to the superuser.
        if (!(st.st_mode & S_IWUSR)) return SystemReason(EACCES);
        return ::access(name.constData(), W_OK) == 0 ? QString() : SystemReason(errno);
    }
    if (errno != ENOENT) return SystemReason(errno);
    // A new file: its folder must be there and take it.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0 ? QString() : SystemReason(errno);
}

}  // namespace kalv::app
