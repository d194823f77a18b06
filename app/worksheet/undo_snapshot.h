// A worksheet's undo snapshot: every cell's text, the back colours of rows 0 to 49 and columns
// 0 to 9, and eleven combo choices, taken before a command changes a block of cells (Clear,
// Cut, Paste, Paste transposed, Round off and the Delete key) and written back by Undo.
#pragma once

#include <QString>

#include "worksheet/worksheet.h"

namespace kalv::app {

// Takes the snapshot of the worksheet; RestoreCode becomes 2. Nothing for a child window that
// is not a worksheet. Never shows a message and never fails.
void SaveUndoSnapshot(Worksheet* ws);

// Writes the snapshot back: the texts, then the colours, then the choices. A snapshot that
// does not fit its own dimensions is told with kUndoDataProblem.
void RestoreUndoSnapshot(Worksheet& ws);

// The message of a snapshot that does not fit its own dimensions.
inline const QString kUndoDataProblem = QStringLiteral("Error:  Problem with Undo data");

}  // namespace kalv::app
