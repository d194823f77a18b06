// The order in which Tab and Shift+Tab visit the input cells of each application's worksheet,
// and the data blocks whose rows count only while their key cell is filled. Each application
// writes its order beside its layout, from the names of its cells, and registers it here under
// its application code.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "worksheet/worksheet_model.h"

namespace kalv::app {

inline constexpr int kTabOrderApplications = 21;  // application codes 0..20 (0 holds nothing)
inline constexpr int kTabOrderEntries = 1016;     // entries 0..1015
inline constexpr int kTabOrderMaxCells = 1000;    // entries 1..1000
inline constexpr int kTabOrderMaxBlocks = 3;      // entries 1001..1015, five apiece

// Rows First to Last of column Col, visited downwards; a single cell has First == Last.
struct TabRun {
    int First = 0, Last = 0, Col = 0;
};

// The makers of runs. A constexpr table whose run does not go down one column fails to build.

// One cell.
constexpr TabRun TabCell(Cell cell) { return {cell.Row, cell.Row, cell.Col}; }

// The cells of one column from `first` down to `last`.
constexpr TabRun TabRows(Cell first, Cell last) {
    if (first.Col != last.Col || last.Row < first.Row)
        throw std::logic_error("a Tab run goes down one column");
    return {first.Row, last.Row, first.Col};
}

// Column `col` of a range, top to bottom.
constexpr TabRun TabColumn(CellRange range, int col) {
    if (col < range.Col1 || col > range.Col2 || range.Row2 < range.Row1)
        throw std::logic_error("a Tab run goes down a column of its range");
    return {range.Row1, range.Row2, col};
}

// The only column of a one-column range.
constexpr TabRun TabColumn(CellRange range) {
    if (range.Col1 != range.Col2) throw std::logic_error("the range has more than one column");
    return TabColumn(range, range.Col1);
}

// A data block: its rows count only while the cell of the row in the key column is filled.
struct TabDataBlock {
    int KeyCol = 0;
    CellRange Cells;
};

// Registers an application's Tab order (at most 1000 cells) and its data blocks (at most
// three) under its application code (1 to 20), once, from static storage that outlives the
// program's use of them.
struct TabOrderRegistration {
    TabOrderRegistration(int applicationCode, std::span<const TabRun> runs,
                         std::span<const TabDataBlock> blocks);
};

#define KALV_APPLICATION_TAB_ORDER(APP, applicationCode, runs, blocks) \
    static const ::kalv::app::TabOrderRegistration kalvTabOrder_##APP(applicationCode, runs, blocks)

// Fills globals().TabOrderTable from the registered orders. Per application: entry 0 the number of
// Tab cells; entries 1..count the cells in Tab order as row x 1000 + column; 0 up to entry 1000;
// entries 1001..1015 three data blocks of five fields (key column, first row, first column, last
// row, last column), -1 where a block does not exist. The main window's load runs it once, before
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
