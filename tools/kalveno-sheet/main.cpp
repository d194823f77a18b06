// kalveno-sheet --new APP --dump
// kalveno-sheet FILE.kvl [--run] --dump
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
// Needs no display.
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "applications/worksheet_dump.h"
#include "program_session.h"
#include "shell/globals.h"
#include "worksheet/frm_ss.h"

namespace {

struct Arguments {
    QString application;  // --new
    QString file;
    bool run = false;
    bool dump = false;
};

int usage() {
    std::fputs(
        "usage: kalveno-sheet --new APP --dump\n"
        "       kalveno-sheet FILE.kvl [--run] --dump\n",
        stderr);
    return 2;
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
        } else if (!args[i].startsWith(u'-') && parsed.file.isEmpty()) {
            parsed.file = args[i];
        } else {
            return false;
        }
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

int dumpDataFile(const Arguments& args) {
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
    if (ws) write(kalv::sheet::WorksheetAndReport(*ws), stdout);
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
    return dumpDataFile(args);
}
