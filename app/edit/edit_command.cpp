/*
 * Finds what an editing command works on and traps its errors. ActiveEditTarget fills an
 * EditTarget from the main form's active child, and sets the worksheet and document output only
 * when that child is a frmSS. StartEditCommand first closes the getting-started window.
 * RunUnderTrap maps each caught exception to a RunError for the caller's message function.
 */
#include "edit/edit_command.h"

#include <exception>
#include <new>

#include "common/message_box.h"
#include "program/globals.h"
#include "program/getting_started_window.h"
#include "program/program_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

EditTarget ActiveEditTarget() {
    const ProgramWindow* main = globals().MainForm;
    QWidget* child = main ? main->activeChild() : nullptr;
    if (!child) return {};
    auto* sheet = qobject_cast<frmSS*>(child);
    // A child that is not a frmSS still counts as open, so a command that calls ws() on this
    // target raises its error instead of returning quietly.
    if (!sheet) return {true, nullptr, nullptr};
    return {true, sheet, sheet->docStyleOutputBox()};
}

EditTarget StartEditCommand() {
    CloseGettingStartedWindow();
    return ActiveEditTarget();
}

void RunUnderTrap(const std::function<void()>& steps,
                  const std::function<QString(const RunError&)>& message) {
    try {
        steps();
    } catch (const RunError& e) {
        msgBox(message(e));
    } catch (const std::bad_alloc&) {
        // A failed allocation and any other standard exception are reported as RunErrors 7 and 51.
        // The latter carries what() decoded from the local 8-bit encoding.
        msgBox(message(RunError(7)));
    } catch (const std::exception& e) {
        msgBox(message(RunError(51, QString::fromLocal8Bit(e.what()))));
    }
}

QString GeneralTrapMessage(const QString& firstLine, const RunError& error) {
    return firstLine + QStringLiteral("\r\nerror number is ") + QString::number(error.number()) +
           QStringLiteral(" and error message is:\r\n") + error.description();
}

bool IsProtectedCell(const Worksheet& ws, int row, int col) {
    return ws.SS.CellBackColor(row, col) == globals().ProtectedCellColor;
}

}  // namespace kalv::app
