// Clear, Cut, Copy and Select All on the active worksheet's selection.
#pragma once

#include "edit/edit_command.h"

namespace kalv::app {

// Edit > "C&lear Selection from Worksheet": empties the unprotected cells of the selection.
void mnuClearSelection_Click(const EditTarget& target);
// Edit > "Cu&t from Worksheet" (Ctrl+X) and the toolbar's Cut.
void CutFromWorksheet(const EditTarget& target);
// Edit > "&Copy from Worksheet" (Ctrl+C) and the toolbar's Copy.
void CopyFromWorksheet(const EditTarget& target);
// Edit > "&Select All Worksheet Cells" (Ctrl+A): rows 1 to the last, every column.
void mnuSelectAll_Click(const EditTarget& target);

}  // namespace kalv::app
