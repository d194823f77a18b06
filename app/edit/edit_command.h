// What every editing command starts from: the main window's active child window, seen as a
// worksheet when it is one, and the one error trap that the trapped commands share. The
// commands are written against an EditTarget so that tests hand them a worksheet directly.
#pragma once

#include <QString>
#include <functional>

#include "common/run_error.h"
#include "worksheet/worksheet.h"

class QTextEdit;

namespace kalv::app {

struct EditTarget {
    // The main window has an active child window.
    bool childOpen = false;
    // That window when it is a worksheet; nullptr for any other child window.
    Worksheet* worksheet = nullptr;
    // The worksheet's document output, where it has a window.
    QTextEdit* docOutput = nullptr;

    // The worksheet; error 438 (Object doesn't support this property or method) when the child
    // window is not one, as any use of a grid member of another window gives.
    Worksheet& ws() const {
        if (!worksheet) raiseError(err::NotSupported);
        return *worksheet;
    }
};

// A worksheet without a window, for the commands' own callers and tests.
inline EditTarget TargetOf(Worksheet& ws) { return {true, &ws, nullptr}; }

// The main window's active child window as it stands now; nothing when there is no main window
// or no child window.
EditTarget ActiveEditTarget();

// Closes the getting-started window, then takes the active child window: the first two steps
// of every editing command.
EditTarget StartEditCommand();

// Runs a command's steps under its error trap: a run-time error ends the steps and shows one
// message box with the text that `message` gives for it.
void RunUnderTrap(const std::function<void()>& steps,
                  const std::function<QString(const RunError&)>& message);

// The general message of a trap: its first line, CR LF, "error number is ", the number,
// " and error message is:", CR LF and the error's description.
QString GeneralTrapMessage(const QString& firstLine, const RunError& error);

// A cell that the editing commands leave alone: its back colour is the protected-cell colour
// of the moment.
bool IsProtectedCell(const Worksheet& ws, int row, int col);

}  // namespace kalv::app
