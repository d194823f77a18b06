/*
 * Binds four edit commands, each run under a trap that turns a raised RunError into a message box
 * text, and each doing nothing when no worksheet is open. Clear and Cut save an undo snapshot
 * before they change any cell. Copy and Cut share copySelection, which sets the shared
 * flagSelectionBlock and puts the selection's text on the clipboard.
 */
#include "edit/clear_cut_copy.h"

#include "edit/clipboard.h"
#include "edit/undo.h"
#include "program/commands.h"
#include "program/globals.h"

namespace kalv::app {

// Each binding starts the edit command first and hands its target to the handler.
KALV_BIND_COMMAND(mnuClearSelection, [] { mnuClearSelection_Click(StartEditCommand()); });
KALV_BIND_COMMAND(CutFromWorksheet, [] { CutFromWorksheet(StartEditCommand()); });
KALV_BIND_COMMAND(CopyFromWorksheet, [] { CopyFromWorksheet(StartEditCommand()); });
KALV_BIND_COMMAND(mnuSelectAll, [] { mnuSelectAll_Click(StartEditCommand()); });

namespace {

const QString kOpenWorksheetFirst = QStringLiteral("Please open worksheet before clicking toolbar");

// The trap's message: its own texts for errors 91 and 438 where it has them, else the general
// message under its first line.
auto trapMessages(QString notSet, QString notWorksheet, QString firstLine) {
    // The texts are captured by value, so the returned handler outlives the call. An empty text,
    // as Clear passes for error 438, falls through to the general message.
    return [=](const RunError& e) {
        if (e.number() == err::ObjectNotSet && !notSet.isEmpty()) return notSet;
        if (e.number() == err::NotSupported && !notWorksheet.isEmpty()) return notWorksheet;
        return GeneralTrapMessage(firstLine, e);
    };
}

void emptyUnprotectedCells(Worksheet& ws) {
    const CellRange s = ws.SS.Selection();
    // Both bounds are inclusive. A protected cell keeps its text.
    for (int r = s.Row1; r <= s.Row2; ++r) {
        for (int c = s.Col1; c <= s.Col2; ++c) {
            if (!IsProtectedCell(ws, r, c)) ws.SS.SetText(r, c, QString());
        }
    }
}

// Copy and Cut: whether one value was copied, then the selection's text on the clipboard.
void copySelection(Worksheet& ws) {
    Globals& g = globals();
    // Reset first, so a block selection never keeps a 1 left by an earlier single-cell copy.
    g.flagSelectionBlock = 0;
    // Set to 1 only when the active cell is also the selection's far corner, which means one cell
    // is selected.
    if (ws.SS.Row() == ws.SS.RowSel() && ws.SS.Col() == ws.SS.ColSel()) g.flagSelectionBlock = 1;
    clipboard().clear();
    clipboard().setText(ws.SS.Clip());
}

}  // namespace

void mnuClearSelection_Click(const EditTarget& target) {
    RunUnderTrap(
        [&] {
            if (!target.childOpen) return;
            SaveUndoSnapshot(target.worksheet);
            emptyUnprotectedCells(target.ws());
        },
        trapMessages(
            kOpenWorksheetFirst, {},
            QStringLiteral("Error handler was activated when menu item \"Clear\" was selected,")));
}

void CutFromWorksheet(const EditTarget& target) {
    RunUnderTrap(
        [&] {
            if (!target.childOpen) return;
            // The snapshot comes before any change so that undo brings back the emptied cells.
            SaveUndoSnapshot(target.worksheet);
            Worksheet& ws = target.ws();
            // Copying comes before emptying, or the clipboard would get blanks. Protected cells
            // are still copied, though they are not emptied.
            copySelection(ws);
            emptyUnprotectedCells(ws);
        },
        trapMessages(
            kOpenWorksheetFirst,
            QStringLiteral("Toolbar icon \"Cut\" is for cutting data from active worksheets."),
            QStringLiteral("Error handler was activated when menu item \"Cut\" was selected,")));
}

void CopyFromWorksheet(const EditTarget& target) {
    RunUnderTrap(
        [&] {
            if (!target.childOpen) return;
            copySelection(target.ws());
        },
        trapMessages(
            kOpenWorksheetFirst,
            QStringLiteral("Toolbar icon \"Copy\" is for copying from active worksheets."),
            QStringLiteral("Error handler was activated when menu item \"Copy\" was selected,")));
}

void mnuSelectAll_Click(const EditTarget& target) {
    RunUnderTrap(
        [&] {
            if (!target.childOpen) return;
            Worksheet& ws = target.ws();
            // Row 0 is left out and column 0 is kept: with Rows() 101 and Cols() 27, rows 1 to 100
            // and columns 0 to 26 are selected.
            ws.SS.Select(1, 0, ws.SS.Rows() - 1, ws.SS.Cols() - 1);
        },
        trapMessages(
            QStringLiteral("Please open worksheet before selecting"),
            QStringLiteral("Menu item \"Select All\" is for selecting from active worksheets."),
            QStringLiteral(
                "Error handler was activated when menu item \"Select All\" was selected,")));
}

}  // namespace kalv::app
