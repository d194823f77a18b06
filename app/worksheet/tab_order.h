// The order in which Tab and Shift+Tab visit the input cells of each application's worksheet,
// and the data blocks whose rows count only while their key cell is filled.
#pragma once

#include <cstdint>
#include <vector>

namespace kalv::app {

class WorksheetModel;

inline constexpr int kTabOrderApplications = 21;  // application codes 0..20 (0 holds nothing)
inline constexpr int kTabOrderEntries = 1016;     // entries 0..1015

// Fills globals().TabOrderTable. Per application: entry 0 the number of Tab cells; entries
// 1..count the cells in Tab order as row x 1000 + column; 0 up to entry 1000; entries
// 1001..1015 three data blocks of five fields (key column, first row, first column, last row,
// last column), -1 where a block does not exist. The main window's load runs it once, before
// any worksheet exists.
void BuildTabOrderTable();

// The Tab cells of an application, in order, each as row x 1000 + column.
std::vector<std::int32_t> TabOrderCells(int applicationCode);

// True when the cell lies in one of the application's data blocks and the key cell of its row
// in that block is empty. A blank counts as filled.
bool BlockCheck(const WorksheetModel& grid, int TabIndex, int CellRow, int CellCol);

// The cells of a worksheet's grid coloured as input cells that the application's Tab list
// does not hold, each as row x 1000 + column, in row order: what Tab can never reach. A check
// for the application layouts, which must leave only the cells meant to be reached by mouse.
std::vector<std::int32_t> InputCellsOutsideTabList(const WorksheetModel& grid, int applicationCode,
                                                   std::int32_t inputColour);

}  // namespace kalv::app
