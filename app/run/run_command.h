// The Run command: finds the application of the active worksheet from its caption, makes the
// program folder the current directory, calls the application's run procedure with a folder of
// the run's own as the current directory (its library calls write their report "output.res"
// there, where no other run or program writes) and shows the report in the worksheet's document
// output. A report the run's calls wrote whole is then put in the program folder as
// "output.res"; a run that wrote none shows none, and a report file that could not be written
// is said in a message that names it. One error trap covers the whole command, the run
// procedure included.
//
// Each run procedure registers itself for its application once, at namespace scope of its own
// source file:
//
//     KALV_RUN_PROCEDURE(LIFTB, RunLIFTB);
//
// An application whose procedure is not registered runs nothing, and shows no report.
#pragma once

#include <QString>
#include <QStringList>

#include "run/run_report.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// A run procedure works on the worksheet it is given, the active one, and has no error trap of
// its own: a run-time error ends it and reaches the Run command's trap.
using RunProcedure = void (*)(Worksheet&);

// The twenty application names in the order the command compares them.
const QStringList& RunDispatchOrder();
// The procedure registered for an application name (exact comparison, letter case included);
// nullptr for none.
RunProcedure RunProcedureFor(const QString& application);
// Registers a procedure for one of the twenty names (others are ignored); returns the one it
// replaced. Tests may swap procedures freely.
RunProcedure SetRunProcedure(const QString& application, RunProcedure procedure);

struct RunProcedureRegistration {
    RunProcedureRegistration(const char* application, RunProcedure procedure) {
        SetRunProcedure(QString::fromLatin1(application), procedure);
    }
};
#define KALV_RUN_PROCEDURE(APP, procedure) \
    static const ::kalv::app::RunProcedureRegistration kalvRunProcedure_##APP(#APP, procedure)

// Characters 25 to 30 of a worksheet caption, blanks around them removed: the application name.
QString RunChoiceFromCaption(const QString& caption);

// The command (menu Run and the toolbar's Run button).
void RunActiveWorksheet();

// The command on a given worksheet instead of the main window's active child: the trap and
// every step after the test for an open worksheet. For runs without a main window.
void RunWorksheetCommand(Worksheet& ws);

}  // namespace kalv::app
