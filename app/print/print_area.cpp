#include "print/print_area.h"

#include <algorithm>
#include <array>

#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

constexpr int kTimser = 20;

struct AreaRow {
    int code, firstRow, firstCol, lastRow, lastCol;
};

// QFIVE, CORMOR and TIMSER hold their whole layouts: every row above the lower grid and every
// column of the template.
constexpr std::array<AreaRow, 20> kPrintAreas{{
    {1, 1, 0, 35, 9},     // BENHR
    {2, 1, 0, 29, 7},     // BESTFT
    {3, 1, 0, 41, 28},    // CEBCS
    {4, 1, 0, 39, 27},    // CENCT
    {5, 1, 0, 31, 14},    // COMBIN
    {6, 1, 0, 36, 11},    // COMPAR
    {7, 1, 0, 28, 9},     // FERTCB
    {8, 1, 0, 53, 11},    // FERTPF
    {9, 1, 0, 13, 7},     // ICM
    {10, 1, 0, 36, 12},   // LIFTB
    {11, 1, 0, 36, 14},   // MATCH
    {12, 1, 0, 27, 25},   // ORPHAN
    {13, 1, 0, 46, 54},   // PRESTO
    {14, 1, 0, 114, 38},  // PROJCT
    {15, 1, 0, 36, 18},   // STABLE
    {16, 1, 0, 107, 10},  // UNABR
    {17, 1, 0, 36, 21},   // WIDOW
    {18, 1, 0, 51, 46},   // QFIVE
    {19, 1, 0, 36, 18},   // CORMOR
    {20, 1, 0, 106, 40},  // TIMSER, with 100 data points
}};

const CommandBinder bindTable(Command::BuildPrintAreaTable, BuildPrintAreaTable);

}  // namespace

void BuildPrintAreaTable() {
    auto& table = globals().PrintAreaTable;
    for (const AreaRow& a : kPrintAreas) {
        auto& entry = table[static_cast<std::size_t>(a.code)];
        entry[1] = static_cast<std::int16_t>(a.firstRow);
        entry[2] = static_cast<std::int16_t>(a.firstCol);
        entry[3] = static_cast<std::int16_t>(a.lastRow);
        entry[4] = static_cast<std::int16_t>(a.lastCol);
    }
}

CellRange PrintArea(const Worksheet& ws) {
    const auto& e = entry(globals().PrintAreaTable, ws.TabIndex);
    CellRange area{e[1], e[2], e[3], e[4]};
    if (ws.TabIndex == kTimser) area.Row2 = ws.StartLowerGrid - 1;
    area.Row2 = std::min(area.Row2, ws.SS.Rows() - 1);
    area.Col2 = std::min(area.Col2, ws.SS.Cols() - 1);
    return area;
}

}  // namespace kalv::app
