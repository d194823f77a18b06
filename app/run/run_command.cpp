#include "run/run_command.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <utility>
#include <unistd.h>

#include "common/message_box.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/getting_started_window.h"
#include "program/program_window.h"
#include "run/run_report.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

KALV_BIND_COMMAND(RunActiveWorksheet, RunActiveWorksheet);

namespace {

constexpr std::array<const char*, 20> kDispatchOrder = {
    "BENHR",  "BESTFT", "CEBCS",  "CENCT", "COMBIN", "COMPAR", "ICM",
    "FERTCB", "FERTPF", "LIFTB",  "MATCH", "ORPHAN", "STABLE", "PRESTO",
    "UNABR",  "WIDOW",  "PROJCT", "QFIVE", "CORMOR", "TIMSER",
};

std::array<RunProcedure, 20>& procedures() {
    static std::array<RunProcedure, 20> table{};
    return table;
}

int dispatchIndex(const QString& application) {
    const QStringList& order = RunDispatchOrder();
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] == application) return i;
    }
    return -1;
}

// Blanks only, as the language's Trim removes them; tabs stay.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

void enterProgramFolder(const QString& folder) {
    if (::chdir(QFile::encodeName(folder).constData()) != 0) {
        raiseError(errorNumberForErrno(errno, true));
    }
}

// The message of a run whose report file could not be written: the file, the system's reason
// and what became of the run or its report.
QString reportFileMessage(const ReportWriteFailure& failure, const QString& verb,
                          const QString& outcome) {
    const QString detail =
        failure.detail.isEmpty() ? QString() : failure.detail + QStringLiteral(".\n");
    return QStringLiteral("The report of this run could not be %1 \"%2\": %3.\n%4%5")
        .arg(verb, failure.file, failure.reason(), detail, outcome);
}

// The report files a run's calls wrote whole, as they left them in the run's folder.
struct RunReportFiles {
    std::optional<QByteArray> report;  // "output.res"
    std::optional<QByteArray> table;   // "output.csv", which MATCH writes
};

// What the run's calls left in its folder: the files they wrote whole; none when no call wrote
// one, or when one of them was not written whole (which `message` then says).
RunReportFiles takeRunReportFiles(const PrivateReportFolder& folder,
                                  std::optional<QString>& message) {
    if (const std::optional<ReportWriteFailure> failure = TakeReportWriteFailure()) {
        message = reportFileMessage(*failure, QStringLiteral("written to"),
                                    QStringLiteral("The document output shows no report."));
        return {};
    }
    // Read through the folder the run made: its name may have been swapped for another since.
    return {folder.files().read(kReportFileName), folder.files().read(kTableFileName)};
}

// Puts the report files the run's calls wrote whole in the program folder for the user; the
// first that cannot be put there sets `message`, unless it says something already.
void keepReportFiles(const RunReportFiles& files, std::optional<QString>& message) {
    const std::pair<const QString&, const std::optional<QByteArray>&> kept[] = {
        {kReportFileName, files.report}, {kTableFileName, files.table}};
    for (const auto& [name, bytes] : kept) {
        if (!bytes || message) continue;
        const QString inProgramFolder = globals().ProgramFolder + name;
        if (const auto failure = PutReportInPlace(inProgramFolder, *bytes)) {
            message = reportFileMessage(*failure, QStringLiteral("saved as"),
                                        QStringLiteral("The document output shows the report; "
                                                       "the file was left as it was."));
        }
    }
}

// The run's report in its document output, or nothing when the run wrote none; the files are
// then put in the program folder, and the first that cannot be is said.
void showReport(Worksheet& ws, const RunReportFiles& files, std::optional<QString> message) {
    ws.DocStyleOutput.Text.Set(files.report ? fromFileText(*files.report) : QString());
    keepReportFiles(files, message);
    if (message) msgBox(*message);
}

// A run ended by a run-time error: the report its library calls wrote is still the program
// folder's "output.res" (every call that writes a report replaces that file), though the
// document output is left as it was and the trap's message is the one said.
void keepReportOfFailedRun(const PrivateReportFolder& folder) {
    try {
        std::optional<QString> message;
        const RunReportFiles files = takeRunReportFiles(folder, message);
        keepReportFiles(files, message);
    } catch (...) {
        // The run's own error is the one reported.
    }
}

// The command once a worksheet is active: the run chosen by the caption, its calls writing
// their report files in a folder of the run's own, then the report they wrote.
void runWorksheet(Worksheet& ws) {
    Globals& g = globals();
    // Ends any cell edit.
    ws.SS.SetRow(0);
    ws.SS.SetCol(1);
    enterProgramFolder(g.ProgramFolder);
    g.RunChoice = RunChoiceFromCaption(ws.Caption.Get());
    TakeReportWriteFailure();  // an earlier run's, which that run did not come to take
    RunReportFiles files;
    std::optional<QString> message;
    try {
        const PrivateReportFolder folder("run");
        try {
            if (const RunProcedure procedure = RunProcedureFor(g.RunChoice)) procedure(ws);
        } catch (...) {
            keepReportOfFailedRun(folder);
            throw;
        }
        files = takeRunReportFiles(folder, message);
    } catch (const ReportWriteFailure& failure) {
        // Without a folder of its own a run could only write into a report another may read.
        msgBox(reportFileMessage(failure, QStringLiteral("written to"),
                                 QStringLiteral("The run was not started.")));
        return;
    }
    showReport(ws, files, message);
}

void showTrap(const RunError& e) {
    if (e.number() == err::ObjectNotSet) {
        msgBox(QStringLiteral("Please open worksheet before trying to run program"));
        return;
    }
    msgBox(QStringLiteral("Error handler was activated when clicking toolbar,\r\n"
                          "error number is ") +
           QString::number(e.number()) + QStringLiteral(" and error message is:\r\n") +
           e.description());
}

// The command's one trap: every run-time error of the steps it covers ends the command with a
// message; the document output is then left as it was.
template <class Steps>
void underRunTrap(Steps&& steps) {
    try {
        steps();
    } catch (const RunError& e) {
        showTrap(e);
    } catch (const std::bad_alloc&) {
        showTrap(RunError(7));
    } catch (const std::exception& e) {
        showTrap(RunError(51, QString::fromLocal8Bit(e.what())));
    }
}

}  // namespace

const QStringList& RunDispatchOrder() {
    static const QStringList order = [] {
        QStringList names;
        for (const char* name : kDispatchOrder) names << QString::fromLatin1(name);
        return names;
    }();
    return order;
}

RunProcedure RunProcedureFor(const QString& application) {
    const int i = dispatchIndex(application);
    return i < 0 ? nullptr : procedures()[i];
}

RunProcedure SetRunProcedure(const QString& application, RunProcedure procedure) {
    const int i = dispatchIndex(application);
    if (i < 0) return nullptr;
    const RunProcedure previous = procedures()[i];
    procedures()[i] = procedure;
    return previous;
}

QString RunChoiceFromCaption(const QString& caption) { return trimBlanks(caption.mid(24, 6)); }

void RunActiveWorksheet() {
    underRunTrap([] {
        CloseGettingStartedWindow();
        const ProgramWindow* main = globals().MainForm;
        QWidget* child = main ? main->activeChild() : nullptr;
        if (!child) {
            msgBox(QStringLiteral("Please open a worksheet before running program"));
            return;
        }
        // A child window without a grid cannot be run.
        auto* ws = qobject_cast<frmSS*>(child);
        if (!ws) raiseError(err::NotSupported);
        runWorksheet(*ws);
    });
}

void RunWorksheetCommand(Worksheet& ws) {
    underRunTrap([&ws] { runWorksheet(ws); });
}

}  // namespace kalv::app
