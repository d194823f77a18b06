#include "print/grid_snapshot.h"

#include <algorithm>

namespace kalv::app {

namespace {

// The shown rows (or columns) of the grid, in order.
template <class Hidden>
std::vector<int> shownIndices(int count, Hidden hidden) {
    std::vector<int> shown;
    shown.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!hidden(i)) shown.push_back(i);
    return shown;
}

// The last shown column (snapshot index) that a text starting at shown column `c` covers: the
// merged or spilled range of its grid cell, cut at the shown columns.
int spanEndOf(const GridSnapshot& s, const CellRange& range, int c) {
    int end = c;
    while (end + 1 < s.colCount() && s.cols[static_cast<std::size_t>(end) + 1] <= range.Col2) ++end;
    return end;
}

}  // namespace

GridSnapshot SnapshotOf(const WorksheetModel& grid) {
    GridSnapshot s;
    s.rows = shownIndices(grid.Rows(), [&](int r) { return grid.RowHidden(r); });
    s.cols = shownIndices(grid.Cols(), [&](int c) { return grid.ColHidden(c); });
    for (int r : s.rows) s.rowHeights.push_back(grid.RowHeight(r));
    for (int c : s.cols) s.colWidths.push_back(grid.ColWidth(c));
    s.cells.resize(s.rows.size() * s.cols.size());
    for (int i = 0; i < s.rowCount(); ++i) {
        const int row = s.rows[static_cast<std::size_t>(i)];
        int coveredTo = -1;  // shown columns up to here are covered by a text to their left
        for (int j = 0; j < s.colCount(); ++j) {
            const int col = s.cols[static_cast<std::size_t>(j)];
            GridSnapshotCell& cell =
                s.cells[static_cast<std::size_t>(i) * s.cols.size() + static_cast<std::size_t>(j)];
            cell.back = grid.CellBackColor(row, col);
            cell.fore = grid.CellForeColor(row, col);
            cell.edges = grid.Edges(row, col);
            cell.spanEnd = j;
            if (j <= coveredTo) continue;
            const CellRange range = grid.GetMergedRange(row, col);
            // A text is printed where its cell is shown; a cell that a hidden cell's range
            // covers prints blank.
            if (range.Row1 != row || range.Col1 != col) continue;
            cell.text = grid.DisplayText(row, col);
            cell.alignRight = grid.IsNumber(row, col);
            cell.spanEnd = spanEndOf(s, range, j);
            coveredTo = cell.spanEnd;
        }
    }
    return s;
}

}  // namespace kalv::app
