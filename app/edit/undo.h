// One level of undo per worksheet: the snapshot that Clear, Cut, Paste, Paste transposed and
// Round off take before they change anything, and Undo, which writes back either that
// snapshot or the text of the last cell the user edited.
#pragma once

#include "edit/edit_command.h"

namespace kalv::app {

// Takes the snapshot of the worksheet: every cell's text, the back colours of rows 0 to 49 and
// columns 0 to 9, and eleven combo choices; RestoreCode becomes 2. Nothing for a child window
// that is not a worksheet. Never shows a message and never fails.
void SaveUndoSnapshot(Worksheet* ws);

// Edit > "&Undo".
void mnuEditUndo_Click(const EditTarget& target);

// The message of a snapshot that does not fit its own dimensions.
inline const QString kUndoDataProblem = QStringLiteral("Error:  Problem with Undo data");

}  // namespace kalv::app
