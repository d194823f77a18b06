#include "edit/undo.h"

#include "program/commands.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuEditUndo, [] { mnuEditUndo_Click(StartEditCommand()); });

void mnuEditUndo_Click(const EditTarget& target) {
    // Another kind of child window has nothing to undo.
    if (!target.childOpen || !target.worksheet) return;
    Worksheet& ws = *target.worksheet;
    switch (ws.RestoreCode) {
        case 1:
            // An edit of a combo cell is not undone.
            if (ws.IsComboBox) return;
            if (ws.RestoreRow >= 0 && ws.RestoreCol >= 0 && ws.RestoreRow < ws.SS.Rows() &&
                ws.RestoreCol < ws.SS.Cols())
                ws.SS.SetText(ws.RestoreRow, ws.RestoreCol, ws.RestoreCell);
            return;
        case 2:
            RestoreUndoSnapshot(ws);
            return;
        default:
            return;
    }
}

}  // namespace kalv::app
