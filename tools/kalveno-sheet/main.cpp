// kalveno-sheet --new APP --dump
// kalveno-sheet FILE.kvl [--run] --dump
// kalveno-sheet FILE.kvl [--run] --print-pdf OUT.pdf [--pages A-B] [--selection R1,C1,R2,C2]
//               [--no-shading]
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
// first corner to the second; --no-shading prints with the option to print without shading.
// Messages and the exit status as above.
//
// Needs no display.
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "applications/worksheet_dump.h"
#include "print_to_pdf.h"
#include "program_session.h"
#include "program/globals.h"
#include "worksheet/frm_ss.h"

namespace {

struct Arguments {
    QString application;  // --new
    QString file;
    bool run = false;
    bool dump = false;
    bool print = false;  // --print-pdf, with its request
    kalv::sheet::PdfPrintRequest request;
};

int usage() {
    std::fputs(
        "usage: kalveno-sheet --new APP --dump\n"
        "       kalveno-sheet FILE.kvl [--run] --dump\n"
        "       kalveno-sheet FILE.kvl [--run] --print-pdf OUT.pdf [--pages A-B]\n"
        "                     [--selection R1,C1,R2,C2] [--no-shading]\n",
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
    if (i + 1 >= args.size()) return false;
    const QString& value = args[++i];
    if (args[i - 1] == QStringLiteral("--print-pdf")) {
        r.pdf = value;
    } else if (args[i - 1] == QStringLiteral("--pages")) {
        const std::vector<int> n = wholeNumbers(value, u'-', 2);
        if (n.empty()) return false;
        r.pages = std::pair<double, double>(n[0], n[1]);
    } else if (args[i - 1] == QStringLiteral("--selection")) {
        const std::vector<int> n = wholeNumbers(value, u',', 4);
        if (n.empty()) return false;
        r.selection = kalv::app::CellRange{n[0], n[1], n[2], n[3]};
    } else {
        return false;
    }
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
                   args[i] == QStringLiteral("--no-shading")) {
            parsed.print = true;
            if (!parsePrintOption(args, i, parsed.request)) return false;
        } else if (!args[i].startsWith(u'-') && parsed.file.isEmpty()) {
            parsed.file = args[i];
        } else {
            return false;
        }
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

void write(const QByteArray& bytes, std::FILE* stream) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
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
    if (ws && args.print) {
        if (const QString refusal = selectionRefusal(args.request, *ws); !refusal.isEmpty()) {
            std::fprintf(stderr, "kalveno-sheet: %s\n", qPrintable(refusal));
            return 1;
        }
        // Printed as the user would: only a worksheet that opened and ran without a message.
        if (program.messages().isEmpty()) kalv::sheet::PrintToPdf(*ws, args.request);
    } else if (ws) {
        write(kalv::sheet::WorksheetAndReport(*ws), stdout);
    }
    const QStringList messages = program.messages();
    for (const QString& message : messages) write(asLines(message), stderr);
    return messages.isEmpty() && ws ? 0 : 1;
}

// Qt's own notes (no runtime folder, what the offscreen platform cannot do) are not messages of
// the program; only its serious complaints reach standard error.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) write(text.toUtf8() + '\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietQt);
    // Nothing is ever shown: the worksheet windows of an opened file live offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALVENO4"));
    Arguments args;
    if (!parse(QCoreApplication::arguments().mid(1), args)) return usage();
    if (!args.application.isEmpty()) return dumpNewWorksheet(args.application);
    return checkDataFile(args);
}
