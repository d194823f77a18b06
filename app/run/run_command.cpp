#include "run/run_command.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <cerrno>
#include <exception>
#include <new>
#include <unistd.h>

#include "common/message_box.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/getting_started_window.h"
#include "program/program_window.h"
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

// The report in the program folder, whichever run left it. A missing report (the
// library could not write it, and no earlier run left one) raises the load's error for the
// trap, so a report that was never written is never shown as an empty one.
void showReport(Worksheet& ws, const QString& report) {
    ws.DocStyleOutput.Text.Set(fromFileText(readWholeFile(report)));
}

// The command once a worksheet is active: the run chosen by the caption, then its report.
void runWorksheet(Worksheet& ws) {
    Globals& g = globals();
    // Ends any cell edit.
    ws.SS.SetRow(0);
    ws.SS.SetCol(1);
    enterProgramFolder(g.ProgramFolder);
    g.RunChoice = RunChoiceFromCaption(ws.Caption.Get());
    if (const RunProcedure procedure = RunProcedureFor(g.RunChoice)) procedure(ws);
    showReport(ws, g.ProgramFolder + kReportFileName);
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
