// The worksheets' combo handling: which list a cell offers when its edit starts, and the
// rebuild that runs when a combo list closes or any cell's content changes while the
// worksheet's combo code is set. The rebuild guards against running inside itself, commits
// the chosen item to the cell, and hands the cell to its application's rebuild.
#pragma once

#include <QString>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The list the worksheet offers at a cell ("" a plain editor).
QString ChooseComboList(const Worksheet& ws, int row, int col);

// SS_ComboCloseUp of every worksheet.
void ComboCloseUp(Worksheet& ws, int row, int col, bool finishEdit);

// For an application's rebuild: the code of the chosen item (the item data at the worksheet's
// ComboVariableIndex, read as a number and rounded to a whole number), and that item data as
// text ("" when no item is chosen).
QString ChosenComboData(const Worksheet& ws);
std::int32_t ChosenComboCode(const Worksheet& ws);

}  // namespace kalv::app
