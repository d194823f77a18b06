// One level of undo per worksheet: Undo writes back either the snapshot that Clear, Cut, Paste,
// Paste transposed, Round off and the Delete key take before they change anything, or the text
// of the last cell the user edited.
#pragma once

#include "edit/edit_command.h"
#include "worksheet/undo_snapshot.h"

namespace kalv::app {

// Edit > "&Undo".
void mnuEditUndo_Click(const EditTarget& target);

}  // namespace kalv::app
