// The Run command: finds the application of the active worksheet from its caption, makes the
// program folder the current directory (the library writes its report "output.res" there),
// calls the application's run procedure and shows the report in the worksheet's document
// output. One error trap covers the whole command, the run procedure included.
//
// Each run procedure registers itself for its application once, at namespace scope of its own
// source file:
//
//     KALV_RUN_PROCEDURE(LIFTB, RunLIFTB);
//
// An application whose procedure is not registered runs nothing; the command still shows the
// report file as it is (an earlier run's), and reports its absence through the trap.
#pragma once

#include <QString>
#include <QStringList>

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

// The name of the report file in the program folder.
inline const QString kReportFileName = QStringLiteral("output.res");

// The command (menu Run and the toolbar's Run button).
void RunActiveWorksheet();

// The command on a given worksheet instead of the main window's active child: the trap and
// every step after the test for an open worksheet. For runs without a main window.
void RunWorksheetCommand(Worksheet& ws);

}  // namespace kalv::app
