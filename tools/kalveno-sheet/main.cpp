// kalveno-sheet --new APP --dump
// kalveno-sheet FILE.kvl [--run] --dump
// kalveno-sheet FILE.kvl [--run] --print-pdf OUT.pdf [--pages A-B] [--selection R1,C1,R2,C2]
//               [--no-shading] [--landscape] [--paper WxH]
// kalveno-sheet FILE.kvl [--run] --print-report-pdf OUT.pdf [--report-selection FROM-TO]
//
// --new lays out a new worksheet of the application APP (its short name, as "LIFTB") the way
// File New does, on the worksheet model alone, and prints it as JSON.
//
// FILE.kvl opens the worksheet data file as File > Open does and, with --run, runs it as Run
// does (the registered libraries, the program folder as the program finds it), then prints the
// worksheet as --new does, a line "REPORT" and the document output's text. Every message the
// program would show (a reader's error report, a run's message) goes to standard error, and
// the exit status is then 1.
//
// --print-pdf opens (and runs) the file in the same way and prints the worksheet into OUT.pdf
// as Print Worksheet does, or with --pages as Print Selected Pages does with that range typed
// into the page selection, or with --selection as Print Selection does after selecting from the
// first corner to the second; --no-shading prints with the option to print without shading,
// --landscape on paper turned as chosen in the printer dialog, --paper on paper W by H
// millimetres as chosen there.
// Messages and the exit status as above.
//
// --print-report-pdf opens (and runs) the file in the same way and prints the document output
// into OUT.pdf as Print Document Output does: the whole text, or with --report-selection the
// lines FROM to TO (counted from 1) selected in the pane.
//
// Every path is taken relative to the folder the tool was started in, although the program
// works in its own folder; a PDF file that was not written is an error (exit status 1). The
// PDF is written as the program writes it: whole or not at all, through a symbolic link to its
// target, and never in place of anything but a regular file; a request that is refused leaves
// the file at OUT.pdf as it was. A name that stands for a descriptor the tool was started with
// (/dev/stdout, /dev/fd/N) takes the PDF into that descriptor, as a redirection does. Output that
// cannot be written (a full drive, a file-size limit, a pipe closed early) is exit status 1 with
// the reason on standard error.
//
// Needs no display.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "applications/worksheet_dump.h"
#include "print/printer_output.h"
#include "print_to_pdf.h"
#include "program_session.h"
#include "program/globals.h"
#include "shell/temporary_environment.h"
#include "shell/toolkit_settings.h"
#include "worksheet/frm_ss.h"

namespace {

struct Arguments {
    QString application;  // --new
    QString file;
    bool run = false;
    bool dump = false;
    bool print = false;  // --print-pdf, with its request
    kalv::sheet::PdfPrintRequest request;
    bool printReport = false;  // --print-report-pdf, with its request
    kalv::sheet::ReportPrintRequest report;
};

int usage() {
    std::fputs(
        "usage: kalveno-sheet --new APP --dump\n"
        "       kalveno-sheet FILE.kvl [--run] --dump\n"
        "       kalveno-sheet FILE.kvl [--run] --print-pdf OUT.pdf [--pages A-B]\n"
        "                     [--selection R1,C1,R2,C2] [--no-shading] [--landscape]\n"
        "                     [--paper WxH]\n"
        "       kalveno-sheet FILE.kvl [--run] --print-report-pdf OUT.pdf\n"
        "                     [--report-selection FROM-TO]\n",
        stderr);
    return 2;
}

// Whole numbers separated by `separator`, exactly `count` of them; empty when the text is not.
std::vector<int> wholeNumbers(const QString& text, QChar separator, qsizetype count) {
    const QStringList parts = text.split(separator);
    if (parts.size() != count) return {};
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        numbers.push_back(part.toInt(&ok));
        if (!ok) return {};
    }
    return numbers;
}

// The options of --print-pdf; false for one that is not well formed.
bool parsePrintOption(const QStringList& args, qsizetype& i, kalv::sheet::PdfPrintRequest& r) {
    if (args[i] == QStringLiteral("--no-shading")) {
        r.noShading = true;
        return true;
    }
    if (args[i] == QStringLiteral("--landscape")) {
        r.landscape = true;
        return true;
    }
    if (i + 1 >= args.size()) return false;
    const QString& value = args[++i];
    if (args[i - 1] == QStringLiteral("--print-pdf")) {
        r.pdf = value;
    } else if (args[i - 1] == QStringLiteral("--pages")) {
        const std::vector<int> n = wholeNumbers(value, u'-', 2);
        if (n.empty()) return false;
        r.pages = std::pair<double, double>(n[0], n[1]);
    } else if (args[i - 1] == QStringLiteral("--paper")) {
        const std::vector<int> n = wholeNumbers(value, u'x', 2);
        if (n.empty() || n[0] <= 0 || n[1] <= 0) return false;
        r.paperMm = QSizeF(n[0], n[1]);
    } else if (args[i - 1] == QStringLiteral("--selection")) {
        const std::vector<int> n = wholeNumbers(value, u',', 4);
        if (n.empty()) return false;
        r.selection = kalv::app::CellRange{n[0], n[1], n[2], n[3]};
    } else {
        return false;
    }
    return true;
}

// The options of --print-report-pdf; false for one that is not well formed.
bool parseReportOption(const QStringList& args, qsizetype& i, kalv::sheet::ReportPrintRequest& r) {
    if (i + 1 >= args.size()) return false;
    const QString& value = args[++i];
    if (args[i - 1] == QStringLiteral("--print-report-pdf")) {
        r.pdf = value;
        return true;
    }
    const std::vector<int> n = wholeNumbers(value, u'-', 2);
    if (n.empty()) return false;
    r.lines = std::pair<int, int>(n[0], n[1]);
    return true;
}

// False for arguments that make no command.
bool parse(const QStringList& args, Arguments& parsed) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--new") && i + 1 < args.size()) {
            parsed.application = args[++i];
        } else if (args[i] == QStringLiteral("--run")) {
            parsed.run = true;
        } else if (args[i] == QStringLiteral("--dump")) {
            parsed.dump = true;
        } else if (args[i] == QStringLiteral("--print-pdf") ||
                   args[i] == QStringLiteral("--pages") ||
                   args[i] == QStringLiteral("--selection") ||
                   args[i] == QStringLiteral("--paper") ||
                   args[i] == QStringLiteral("--no-shading") ||
                   args[i] == QStringLiteral("--landscape")) {
            parsed.print = true;
            if (!parsePrintOption(args, i, parsed.request)) return false;
        } else if (args[i] == QStringLiteral("--print-report-pdf") ||
                   args[i] == QStringLiteral("--report-selection")) {
            parsed.printReport = true;
            if (!parseReportOption(args, i, parsed.report)) return false;
        } else if (!args[i].startsWith(u'-') && parsed.file.isEmpty()) {
            parsed.file = args[i];
        } else {
            return false;
        }
    }
    if (parsed.printReport) {
        return !parsed.print && !parsed.dump && !parsed.file.isEmpty() &&
               parsed.application.isEmpty() && !parsed.report.pdf.isEmpty();
    }
    if (parsed.print) {
        const kalv::sheet::PdfPrintRequest& r = parsed.request;
        return !parsed.dump && !parsed.file.isEmpty() && parsed.application.isEmpty() &&
               !r.pdf.isEmpty() && !(r.pages && r.selection);
    }
    if (!parsed.dump) return false;
    if (parsed.application.isEmpty() == parsed.file.isEmpty()) return false;
    return parsed.application.isEmpty() || !parsed.run;
}

// The reason the first write to standard output failed; 0 while none has.
int outputError = 0;

void write(const QByteArray& bytes, std::FILE* stream) {
    const auto size = static_cast<std::size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stream) != size && stream == stdout &&
        outputError == 0)
        outputError = errno;
}

// The exit status once standard output is flushed: 1, with the reason, when any of it could
// not be written.
int withOutputWritten(int status) {
    if (std::fflush(stdout) != 0 && outputError == 0) outputError = errno;
    if (outputError == 0) return status;
    std::fprintf(stderr, "kalveno-sheet: cannot write the standard output: %s\n",
                 std::strerror(outputError));
    return 1;
}

// What tells one state of a file from another: written anew or in place, a file changes it.
// Only a file keeps what was there before: a pipe or terminal the tool was given (as
// /dev/stdout) holds nothing that could pass for the printout.
struct FileStamp {
    bool exists = false;
    bool file = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               size == o.size;
    }
};

FileStamp stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {true, S_ISREG(st.st_mode), st.st_dev, st.st_ino, st.st_mtim, st.st_size};
}

QString knownApplications() {
    QStringList names;
    for (int code : kalv::app::ApplicationsInAlphabeticalOrder())
        names << kalv::app::ApplicationShortName(code);
    return names.join(QStringLiteral(", "));
}

int dumpNewWorksheet(const QString& name) {
    using namespace kalv::app;
    const int code = ApplicationCode(name);
    if (code == 0) {
        std::fprintf(stderr, "kalveno-sheet: unknown application \"%s\"; the applications are %s\n",
                     qPrintable(name), qPrintable(knownApplications()));
        return 1;
    }

    Globals& g = globals();
    fillLabelTables(g);
    g.DataFolder = QDir::currentPath() + u'/';
    g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
    const auto ws = BuildWorksheetWithoutWindow(code);
    if (!ws) {
        std::fprintf(stderr, "kalveno-sheet: the %s worksheet has no template in this build\n",
                     qPrintable(name));
        return 1;
    }
    write(WorksheetJson(*ws), stdout);
    return 0;
}

// A message box's text with its line breaks (CR LF, or a bare CR, which a terminal would print
// over the line before it) as lines of its own.
QByteArray asLines(QString message) {
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(u'\r', u'\n');
    return message.toUtf8() + '\n';
}

// Why the tool cannot select the block asked for; "" when it can.
QString selectionRefusal(const kalv::sheet::PdfPrintRequest& request, const kalv::app::frmSS& ws) {
    if (!request.selection) return {};
    const kalv::app::CellRange& s = *request.selection;
    const int rows = ws.SS.Rows(), cols = ws.SS.Cols();
    for (int row : {s.Row1, s.Row2})
        if (row < 0 || row >= rows)
            return QStringLiteral("the worksheet has rows 0 to %1").arg(rows - 1);
    for (int col : {s.Col1, s.Col2})
        if (col < 0 || col >= cols)
            return QStringLiteral("the worksheet has columns 0 to %1").arg(cols - 1);
    return {};
}

// The PDF file that the arguments ask for; "" when they ask for none.
QString pdfAskedFor(const Arguments& args) {
    if (args.printReport) return args.report.pdf;
    return args.print ? args.request.pdf : QString();
}

// Prints the opened (and run) worksheet as the arguments ask; false, with the reason on
// standard error, when the request does not fit the worksheet.
bool printAsAsked(const Arguments& args, kalv::app::frmSS& ws, bool cleanSoFar) {
    const QString refusal = args.printReport ? kalv::sheet::ReportRefusal(ws, args.report)
                                             : selectionRefusal(args.request, ws);
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "kalveno-sheet: %s\n", qPrintable(refusal));
        return false;
    }
    // Printed as the user would: only a worksheet that opened and ran without a message.
    if (!cleanSoFar) return true;
    // Said before the printout is made; nothing at the path changes to find it out.
    const QString pdf = pdfAskedFor(args);
    if (const QString reason = kalv::app::WhyFileCannotBeWritten(pdf); !reason.isEmpty()) {
        std::fprintf(stderr, "kalveno-sheet: cannot write %s: %s\n", qPrintable(pdf),
                     qPrintable(reason));
        return false;
    }
    if (args.printReport) {
        kalv::sheet::PrintReportToPdf(ws, args.report);
    } else {
        kalv::sheet::PrintToPdf(ws, args.request);
    }
    return true;
}

int checkDataFile(const Arguments& args) {
    kalv::sheet::ProgramSession program;
    kalv::app::frmSS* ws = program.open(args.file);
    if (program.earlierVersionFile()) {
        std::fprintf(stderr,
                     "kalveno-sheet: %s is not a worksheet data file of this version; File > Open "
                     "imports such a file after asking for its application\n",
                     qPrintable(args.file));
        return 1;
    }
    // A file that did not open cleanly is not run: the user would fix it first.
    if (ws && args.run && program.messages().isEmpty()) program.run(*ws);
    const QString pdf = pdfAskedFor(args);
    // A file left from before must not pass for the one asked for.
    const FileStamp before = stampOf(pdf);
    if (ws && !pdf.isEmpty()) {
        if (!printAsAsked(args, *ws, program.messages().isEmpty())) return 1;
    } else if (ws) {
        write(kalv::sheet::WorksheetAndReport(*ws), stdout);
    }
    const QStringList messages = program.messages();
    for (const QString& message : messages) write(asLines(message), stderr);
    if (!messages.isEmpty() || !ws) return 1;
    const FileStamp after = stampOf(pdf);
    if (!pdf.isEmpty() && (!after.exists || (after.file && after == before))) {
        std::fprintf(stderr, "kalveno-sheet: %s was not written\n", qPrintable(pdf));
        return 1;
    }
    return 0;
}

// Every path as the caller meant it: relative to the folder the tool was started in, since the
// program moves into its own folder.
void makePathsAbsolute(Arguments& args) {
    for (QString* path : {&args.file, &args.request.pdf, &args.report.pdf})
        if (!path->isEmpty()) *path = QFileInfo(*path).absoluteFilePath();
}

// Qt's own notes (no runtime folder, what the offscreen platform cannot do) are not messages of
// the program; only its serious complaints reach standard error.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) write(text.toUtf8() + '\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // As in the program: a write beyond the file-size limit fails like a write to a full drive
    // and is reported, instead of ending the tool with its run's folder left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that stops early makes a write fail with the reason instead of ending the tool.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(quietQt);
    // Nothing is ever shown: the worksheet windows of an opened file live offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the toolkit starts, as in the program.
    const kalv::app::TemporaryEnvironment temporaryFolders;
    const kalv::app::ToolkitSettingsPlace toolkitSettings;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALVENO4"));
    Arguments args;
    if (!parse(QCoreApplication::arguments().mid(1), args)) return usage();
    makePathsAbsolute(args);
    if (!args.application.isEmpty()) return withOutputWritten(dumpNewWorksheet(args.application));
    return withOutputWritten(checkDataFile(args));
}
