#include "worksheet/tab_order.h"

#include <algorithm>
#include <initializer_list>

#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {

KALV_BIND_COMMAND(BuildTabOrderTable, kalv::app::BuildTabOrderTable);

namespace {

// "rows First-Last of column Col" in Tab order; a single cell has First == Last.
struct Run {
    int First, Last, Col;
};

void fill(int app, std::initializer_list<Run> runs) {
    std::int32_t* t = globals().TabOrderTable[app].data();
    int n = 0;
    for (const Run& run : runs) {
        for (int row = run.First; row <= run.Last; ++row) t[++n] = row * 1000 + run.Col;
    }
    t[0] = n;
}

void block(int app, int b, int keyCol, int row1, int col1, int row2, int col2) {
    std::int32_t* f = &globals().TabOrderTable[app][1001 + 5 * (b - 1)];
    f[0] = keyCol;
    f[1] = row1;
    f[2] = col1;
    f[3] = row2;
    f[4] = col2;
}

}  // namespace

void BuildTabOrderTable() {
    for (int app = 1; app < kTabOrderApplications; ++app) {
        auto& t = globals().TabOrderTable[app];
        for (int e = 1; e <= 1000; ++e) t[e] = 0;
        for (int e = 1001; e <= 1015; ++e) t[e] = -1;
    }
    fill(1, {{1, 1, 1}, {3, 3, 2}, {7, 8, 1}, {12, 29, 1}, {7, 8, 2}, {12, 29, 2}, {12, 29, 3}});
    fill(2, {{1, 1, 1}, {3, 6, 2}, {11, 28, 1}, {11, 28, 2}});
    fill(3, {{1, 1, 1}, {4, 7, 1}, {14, 20, 2}, {14, 20, 3}});
    fill(4, {{1, 1, 1},
             {5, 5, 5},
             {8, 9, 2},
             {14, 15, 1},
             {20, 37, 1},
             {14, 15, 2},
             {20, 37, 2},
             {20, 37, 3},
             {8, 9, 6},
             {13, 15, 5},
             {20, 37, 6}});
    fill(5, {{1, 1, 1}, {3, 6, 2}, {8, 9, 2}, {13, 14, 2}});
    fill(6, {{1, 1, 1}, {3, 4, 2}, {9, 27, 1}});
    fill(7, {{1, 1, 1}, {6, 7, 1}, {17, 23, 1}, {6, 7, 6}, {17, 23, 6}});
    fill(8, {{1, 1, 1},
             {6, 7, 1},
             {9, 9, 1},
             {17, 23, 1},
             {17, 23, 2},
             {32, 33, 1},
             {35, 35, 1},
             {43, 49, 1},
             {43, 49, 2}});
    fill(9, {{1, 1, 1}, {8, 10, 1}});
    fill(10, {{1, 1, 1}, {3, 5, 2}, {9, 30, 1}});
    // The interval's second age (10,3) is an input of the MATCH worksheet like (10,2), so Tab
    // visits it right after.
    fill(11, {{1, 1, 1}, {3, 5, 2}, {8, 10, 2}, {10, 10, 3}, {13, 14, 2}, {18, 35, 1}, {3, 3, 7}});
    fill(12, {{1, 1, 1}, {3, 5, 2}, {9, 11, 1}, {7, 13, 5}});
    fill(13, {{1, 1, 1},
              {3, 5, 2},
              {8, 10, 2},
              {14, 15, 2},
              {18, 22, 2},
              {26, 43, 1},
              {9, 26, 5},
              {9, 26, 6}});
    fill(14, {{1, 1, 1},    {3, 7, 3},     {9, 12, 3},  {5, 22, 7},   {5, 22, 8},    {8, 8, 12},
              {11, 11, 12}, {14, 112, 12}, {8, 8, 13},  {11, 11, 13}, {14, 112, 13}, {8, 8, 14},
              {11, 11, 14}, {14, 112, 14}, {8, 8, 15},  {11, 11, 15}, {14, 112, 15}, {8, 8, 16},
              {11, 11, 16}, {14, 112, 16}, {20, 37, 1}, {20, 37, 2},  {30, 36, 7},   {30, 36, 8},
              {43, 60, 7},  {43, 60, 8}});
    fill(15, {{1, 1, 1}, {3, 6, 2}, {9, 30, 1}});
    fill(16, {{1, 1, 1}, {6, 23, 1}});
    fill(17, {{1, 1, 1}, {3, 5, 1}, {9, 10, 1}, {7, 24, 5}});
    fill(18, {{1, 1, 1}, {3, 8, 2}, {15, 21, 1}, {15, 21, 2}, {15, 21, 3}});
    fill(19, {{1, 1, 1}, {4, 4, 2}, {8, 10, 2}, {10, 10, 3}});
    fill(20, {{1, 1, 1}, {3, 5, 2}, {8, 10, 2}, {10, 10, 3}, {12, 12, 2}, {18, 35, 1}, {3, 3, 7}});

    block(1, 1, 0, 25, 1, 29, 3);
    block(4, 1, 0, 34, 1, 37, 3);
    block(13, 1, 4, 23, 5, 26, 6);
    block(14, 1, 6, 18, 7, 22, 8);
    block(14, 2, 6, 56, 7, 60, 8);
    block(14, 3, 11, 14, 12, 112, 16);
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
        if (CellRow < grid.Rows() && keyCol < grid.Cols() && grid.Text(CellRow, keyCol).isEmpty())
            result = true;
    }
    return result;
}

std::vector<std::int32_t> InputCellsOutsideTabList(const WorksheetModel& grid, int applicationCode,
                                                   std::int32_t inputColour) {
    std::vector<std::int32_t> listed = TabOrderCells(applicationCode);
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
