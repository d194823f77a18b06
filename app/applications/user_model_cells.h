// The user-defined model pattern that the BESTFT, CENCT, MATCH and TIMSER worksheets ask for
// only while that pattern is chosen: its texts are kept aside while another pattern is chosen
// and come back when it is chosen again.
#pragma once

#include "worksheet/worksheet.h"

namespace kalv::app {

// Where a worksheet holds the model: its title and its eighteen values, one column.
struct UserModelCells {
    Cell title;
    CellRange values;
};

// The title and the values are all empty.
bool UserModelEmpty(const Worksheet& ws, const UserModelCells& cells);

// Keeps the texts (the title in SavedCellTexts entry 0, value i in entry i) and empties the
// cells; only when there is something to keep, so that hiding twice loses nothing.
void KeepUserModel(Worksheet& ws, const UserModelCells& cells);

// Writes the kept texts back, only into empty cells: values typed since are never overwritten.
void BringBackUserModel(Worksheet& ws, const UserModelCells& cells);

}  // namespace kalv::app
