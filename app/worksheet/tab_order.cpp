/*
 * Collects each application's Tab runs and data blocks through static TabOrderRegistration
 * objects. BuildTabOrderTable then flattens them into the fixed-size rows of
 * globals().TabOrderTable, which the functions below and the worksheet's Tab handling read back.
 * Registration must therefore come before the build. Cells are stored as row x 1000 + column, so
 * row 4, column 7 is 4007.
 */
#include "worksheet/tab_order.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {

KALV_BIND_COMMAND(BuildTabOrderTable, kalv::app::BuildTabOrderTable);

namespace {

// Views of the registering application's own tables; nothing is copied, so those tables must
// outlive every build.
struct RegisteredTabOrder {
    std::span<const TabRun> runs;
    std::span<const TabDataBlock> blocks;
};

// The Tab orders of application codes 0 to 20; code 0 has none.
std::array<RegisteredTabOrder, kTabOrderApplications>& registeredTabOrders() {
    // A function-local static is constructed on first use, so registrations made by static objects
    // in other files find it ready whatever their initialisation order.
    static std::array<RegisteredTabOrder, kTabOrderApplications> orders;
    return orders;
}

// Clears an application's entries: no cells, no blocks.
void clear(std::span<std::int32_t, kTabOrderEntries> t) {
    for (int e = 1; e <= kTabOrderMaxCells; ++e) t[std::size_t(e)] = 0;
    // The -1 in a block's key column is what ends BlockCheck's scan of the blocks.
    for (int e = kTabOrderMaxCells + 1; e < kTabOrderEntries; ++e) t[std::size_t(e)] = -1;
}

// Writes the cells of the runs, in order, as row x 1000 + column from entry 1 on, and their
// number in entry 0; cells past entry 1000 are left out.
void fill(std::span<std::int32_t, kTabOrderEntries> t, std::span<const TabRun> runs) {
    int n = 0;
    for (const TabRun& run : runs) {
        // A run with First 3, Last 5 and Col 2 writes 3002, 4002 and 5002; n keeps counting across
        // runs, so each run follows the one before.
        for (int row = run.First; row <= run.Last && n < kTabOrderMaxCells; ++row)
            t[std::size_t(++n)] = row * 1000 + run.Col;
    }
    t[0] = n;
}

// Writes each block's five fields (key column, first row, first column, last row, last
// column) from entry 1001 on; blocks past the third are left out.
void block(std::span<std::int32_t, kTabOrderEntries> t, std::span<const TabDataBlock> blocks) {
    std::size_t e = kTabOrderMaxCells + 1;
    for (const TabDataBlock& b :
         blocks.first(std::min<std::size_t>(blocks.size(), kTabOrderMaxBlocks))) {
        for (int field : {b.KeyCol, b.Cells.Row1, b.Cells.Col1, b.Cells.Row2, b.Cells.Col2})
            t[e++] = field;
    }
}

}  // namespace

TabOrderRegistration::TabOrderRegistration(int applicationCode, std::span<const TabRun> runs,
                                           std::span<const TabDataBlock> blocks) {
    // Codes outside 1..20 are ignored without notice, and a second registration under one code
    // replaces the first.
    if (applicationCode >= 1 && applicationCode < kTabOrderApplications)
        registeredTabOrders()[std::size_t(applicationCode)] = {runs, blocks};
}

void BuildTabOrderTable() {
    for (int app = 1; app < kTabOrderApplications; ++app) {
        std::span<std::int32_t, kTabOrderEntries> t(globals().TabOrderTable[app]);
        const RegisteredTabOrder& order = registeredTabOrders()[std::size_t(app)];
        // Clearing first gives an application with nothing registered a count of 0 and no blocks.
        clear(t);
        fill(t, order.runs);
        block(t, order.blocks);
    }
}

std::vector<std::int32_t> TabOrderCells(int applicationCode) {
    std::vector<std::int32_t> cells;
    if (applicationCode < 0 || applicationCode >= kTabOrderApplications) return cells;
    const std::int32_t* t = globals().TabOrderTable[applicationCode].data();
    for (int e = 1; e <= t[0] && e <= 1000; ++e) cells.push_back(t[e]);
    return cells;
}

bool BlockCheck(const WorksheetModel& grid, int TabIndex, int CellRow, int CellCol) {
    if (TabIndex < 0 || TabIndex >= kTabOrderApplications) return false;
    bool result = false;
    for (int b = 0; b < 3; ++b) {
        const std::int32_t* f = &globals().TabOrderTable[TabIndex][1001 + 5 * b];
        const int keyCol = f[0];
        if (keyCol == -1) break;
        if (CellRow < f[1] || CellCol < f[2] || CellRow > f[3] || CellCol > f[4]) continue;
        // The key cell lies in the tested row, in the block's key column; a row or key column
        // beyond the grid leaves the result unchanged, and any one matching block makes it true.
        if (CellRow < grid.Rows() && keyCol < grid.Cols() && grid.Text(CellRow, keyCol).isEmpty())
            result = true;
    }
    return result;
}

std::vector<std::int32_t> InputCellsOutsideTabList(const WorksheetModel& grid, int applicationCode,
                                                   std::int32_t inputColour) {
    std::vector<std::int32_t> listed = TabOrderCells(applicationCode);
    // Sorting lets each grid cell be looked up by binary search.
    std::sort(listed.begin(), listed.end());
    std::vector<std::int32_t> missing;
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            if (grid.CellBackColor(r, c) != inputColour) continue;
            if (!std::binary_search(listed.begin(), listed.end(), r * 1000 + c))
                missing.push_back(r * 1000 + c);
        }
    }
    return missing;
}

}  // namespace kalv::app
