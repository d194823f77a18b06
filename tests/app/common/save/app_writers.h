// Every writer of the program, as the table of planted write targets drives it: each writes
// under its own name in a folder it is given, as the program writes that file.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QTextDocument>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_output.h"
#include "batch/batch_run_folder.h"
#include "common/message_box.h"
#include "common/run_error.h"
#include "deliverable_writers.h"
#include "files/data_file_writer.h"
#include "print/printer_output.h"
#include "print/report_printing.h"
#include "program/globals.h"
#include "program/settings.h"
#include "run/run_report.h"
#include "shell/document_output.h"
#include "temp_dir.h"

namespace kalv::test {

// A writer of the table: a deliverable's writer, and whether a file already at its name is kept
// rather than written (the batch's run outputs: then `said` names the file kept).
struct Writer : DeliverableWriter {
    // Only the batch report writer below sets this; its write then turns any file it kept into a
    // refusal that names the kept files.
    bool keepsWhatIsThere = false;
};

// The content that each writer taking text puts in its file; the options, colours, file-location
// and recent-file writers write their own content instead.
inline constexpr const char* kWritten = "the user's results";

// Painting text needs the toolkit's fonts.
inline void startToolkit() {
    // An application made earlier, here or elsewhere, is reused, so the many writers that call
    // this make only one; QApplication keeps references to argc and argv, so they are statics that
    // outlive it.
    if (qApp) return;
    static int argc = 1;
    static char name[] = "kalveno-write-target-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // never destroyed: Qt crashes tearing it down at exit
}

// What a write of the program did: its refusal or error, or that it wrote.
inline WriteOutcome outcomeOf(const std::function<void()>& write) {
    // A BatchWriteError is reported by its message and a RunError by its description; any other
    // exception is not caught here and reaches the caller.
    try {
        write();
    } catch (const app::BatchWriteError& e) {
        return {false, e.message().toStdString()};
    } catch (const app::RunError& e) {
        return {false, e.description().toStdString()};
    }
    return {true, {}};
}

// Joins with one slash and no check for a trailing one: folder "/tmp/t" and "data.kvl" give
// "/tmp/t/data.kvl".
inline QString in(const std::string& folder, const QString& name) {
    return QString::fromStdString(folder) + u'/' + name;
}

// A printer that prints into the PDF at the path.
inline void printInto(QPrinter& printer, const QString& path) {
    // Output goes to the PDF file rather than to a printer queue, so these writers need no
    // printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// Sets the flags most writers share and wraps the write so that its errors become an outcome; a
// writer that differs changes the returned copy, as the CSV and recent-file writers do.
inline Writer appWriter(const char* what, const QString& name,
                        std::function<void(const std::string& folder)> write) {
    Writer writer;
    writer.what = what;
    writer.name = name.toStdString();
    writer.throughFolders = true;
    writer.takesOwnPipes = false;
    writer.saysWhatItFound = true;
    // The write is captured by value because this lambda outlives the call that built it.
    writer.write = [write](const std::string& folder) { return outcomeOf([&] { write(folder); }); };
    return writer;
}

inline std::vector<Writer> AppWriters() {
    using namespace app;
    std::vector<Writer> writers;
    writers.push_back(appWriter("a data file, as Save, Save As and Save All write it",
                                QStringLiteral("data.kvl"), [](const std::string& folder) {
                                    WriteDataFileText(in(folder, QStringLiteral("data.kvl")),
                                                      QString::fromUtf8(kWritten));
                                }));
    writers.push_back(
        appWriter("a printout into a PDF", QStringLiteral("print.pdf"), [](const std::string& f) {
            // The toolkit is started before the printer is made, because painting text needs its
            // fonts.
            startToolkit();
            QPrinter printer;
            printInto(printer, in(f, QStringLiteral("print.pdf")));
            PaintOnPrinter(printer, [](QPainter& painter, QPagedPaintDevice&) {
                painter.drawText(100, 100, QString::fromUtf8(kWritten));
            });
        }));
    writers.push_back(appWriter("the document output printed into a PDF",
                                QStringLiteral("report.pdf"), [](const std::string& folder) {
                                    startToolkit();
                                    QPrinter printer;
                                    printInto(printer, in(folder, QStringLiteral("report.pdf")));
                                    PrintReport(QString::fromUtf8(kWritten), printer);
                                }));
    writers.push_back(appWriter("the document output saved as rich text",
                                QStringLiteral("output.rtf"), [](const std::string& folder) {
                                    startToolkit();
                                    QTextDocument document;
                                    document.setPlainText(QString::fromUtf8(kWritten));
                                    SaveDocumentOutput(in(folder, QStringLiteral("output.rtf")),
                                                       document);
                                }));
    Writer csv = appWriter("the batch's CSV", QStringLiteral("out.csv"), [](const std::string& f) {
        BatchOutput out;
        out.open(in(f, QStringLiteral("out.csv")));
        out.print(QString::fromUtf8(kWritten));
        out.close();
    });
    // The CSV writer is the only one in the table that takes its own pipes.
    csv.takesOwnPipes = true;
    writers.push_back(csv);
    // Built by hand rather than by appWriter because it keeps what is there and catches only
    // BatchWriteError, not RunError.
    Writer beside;
    beside.what = "the batch run's report moved beside its CSV";
    beside.name = kReportFileName.toStdString();
    beside.throughFolders = true;
    beside.takesOwnPipes = false;
    beside.saysWhatItFound = true;
    beside.keepsWhatIsThere = true;
    beside.write = [](const std::string& folder) -> WriteOutcome {
        try {
            BatchRunFolder run;
            // As a library call of the run leaves it, in the run's own current folder.
            writeFile(kReportFileName.toStdString(), kWritten);
            // The report left in the current folder is moved beside the CSV named here; a file
            // already at the target is kept, and keptFiles then lists it, which becomes the
            // refusal below.
            run.deliverReports(QString::fromStdString(folder),
                               in(folder, QStringLiteral("out.csv")));
            if (!run.keptFiles().isEmpty())
                return {false, KeptFilesMessage(run.keptFiles()).toStdString()};
        } catch (const BatchWriteError& e) {
            return {false, e.message().toStdString()};
        }
        return {true, {}};
    };
    writers.push_back(beside);
    Writer report;
    report.what = "the run's report put in the program folder";
    report.name = kReportFileName.toStdString();
    report.throughFolders = true;
    report.takesOwnPipes = false;
    report.saysWhatItFound = true;
    report.write = [](const std::string& folder) -> WriteOutcome {
        // An empty result means the report was put in place; otherwise its reason and detail,
        // joined by one space, are the refusal.
        const auto failure = PutReportInPlace(in(folder, kReportFileName), QByteArray(kWritten));
        if (!failure) return {true, {}};
        return {false, (failure->reason() + u' ' + failure->detail).toStdString()};
    };
    writers.push_back(report);
    writers.push_back(appWriter("the options file", kOptionSetFile, [](const std::string& folder) {
        // The options and colours writers redirect the program folder, the file-locations writer
        // the system folder, each with a trailing slash; nothing restores the globals afterwards,
        // so later code sees the test folder.
        globals().ProgramFolder = QString::fromStdString(folder) + u'/';
        WriteOptionSettings();
    }));
    writers.push_back(appWriter("the colours file", kColorSetFile, [](const std::string& folder) {
        globals().ProgramFolder = QString::fromStdString(folder) + u'/';
        WriteColorSettings();
    }));
    writers.push_back(appWriter("the file locations", kFileLocFile, [](const std::string& folder) {
        globals().SystemFolder = QString::fromStdString(folder) + u'/';
        WriteFileLocations();
    }));
    // Made with an empty write only to take appWriter's flags; the write is set just below.
    Writer recent = appWriter("the recent-file list", kRecentFilesFile, {});
    recent.write = [](const std::string& folder) -> WriteOutcome {
        globals().ProgramFolder = QString::fromStdString(folder) + u'/';
        // Boxes shown during the update are recorded rather than displayed, and the first one's
        // prompt becomes the refusal.
        RecordedMessageBoxes boxes;  // the list's failure is said in a box
        // The path is only the entry to record in the list; the file it names is never opened
        // here.
        UpdateRecentFiles(QStringLiteral("/data/w.kvl"));
        if (boxes.shown.empty()) return {true, {}};
        return {false, boxes.shown.front().prompt.toStdString()};
    };
    writers.push_back(recent);
    return writers;
}

}  // namespace kalv::test
