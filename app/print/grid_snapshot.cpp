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

// The first and last snapshot index of the shown grid numbers from `first` to `last`; first >
// last when none is shown.
std::pair<int, int> shownSpan(const std::vector<int>& shown, int first, int last) {
    const auto from = std::ranges::lower_bound(shown, first);
    const auto to = std::ranges::upper_bound(shown, last);
    return {static_cast<int>(from - shown.begin()), static_cast<int>(to - shown.begin()) - 1};
}

// The labelled tables in the snapshot's rows and columns: those whose label column and some
// row and figure column are shown.
std::vector<LabelledBlock> shownBlocks(const GridSnapshot& s,
                                       std::span<const LabelledTable> tables) {
    std::vector<LabelledBlock> shown;
    for (const LabelledTable& t : tables) {
        const CellRange& b = t.cells;
        const auto [firstRow, lastRow] = shownSpan(s.rows, b.Row1, b.Row2);
        const auto [labelCol, lastCol] = shownSpan(s.cols, b.Col1, b.Col2);
        const int lastLabelCol = shownSpan(s.cols, b.Col1, b.Col1 + t.labelColumns - 1).second;
        if (firstRow > lastRow || lastCol <= lastLabelCol ||
            s.cols[static_cast<std::size_t>(labelCol)] != b.Col1)
            continue;
        const int bodyRow = shownSpan(s.rows, b.Row1 + t.headingRows, b.Row2).first;
        shown.push_back(
            {firstRow, lastRow, labelCol, lastCol, bodyRow, lastLabelCol - labelCol + 1});
    }
    return shown;
}

// The titles over the labelled tables' columns whose text and some of whose columns are shown.
std::vector<ColumnsTitleShown> shownTitles(const GridSnapshot& s,
                                           std::span<const LabelledTable> tables) {
    std::vector<ColumnsTitleShown> shown;
    for (const LabelledTable& t : tables)
        for (const ColumnsTitle& title : t.titles) {
            const auto [row, rowEnd] = shownSpan(s.rows, title.text.Row, title.text.Row);
            const auto [col, colEnd] = shownSpan(s.cols, title.text.Col, title.text.Col);
            const auto [first, last] = shownSpan(s.cols, title.firstCol, title.lastCol);
            if (row <= rowEnd && col <= colEnd && first <= last)
                shown.push_back({row, col, first, last});
        }
    return shown;
}

}  // namespace

std::vector<int> GridSnapshot::LabelColumnsAcross(int col) const {
    std::vector<int> labels;
    if (everyRowLabelled) {
        if (col > 0 && !cols.empty() && cols.front() == 0) labels.push_back(0);
        return labels;
    }
    for (const LabelledBlock& b : labelledBlocks)
        if (b.labelCol < col && col <= b.lastCol)
            for (int label = b.labelCol; label <= std::min(b.lastLabelCol(), col - 1); ++label)
                labels.push_back(label);
    std::ranges::sort(labels);
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    return labels;
}

bool GridSnapshot::LabelsRow(int row, int col, int labelCol) const {
    if (everyRowLabelled) return labelCol == 0 && cols.front() == 0 && col > 0;
    return std::ranges::any_of(labelledBlocks, [&](const LabelledBlock& b) {
        return b.labelledBy(labelCol) && row >= b.firstRow && row <= b.lastRow &&
               col > b.lastLabelCol() && col <= b.lastCol;
    });
}

bool GridSnapshot::IsHeading(int row, int col) const {
    return std::ranges::any_of(labelledBlocks, [&](const LabelledBlock& b) {
        return b.labelCol <= col && col <= b.lastCol && row >= b.firstRow && row < b.bodyRow;
    });
}

GridSnapshot SnapshotOf(const WorksheetModel& grid, std::span<const LabelledTable> labelledTables) {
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
    s.labelledBlocks = shownBlocks(s, labelledTables);
    s.titles = shownTitles(s, labelledTables);
    s.everyRowLabelled = labelledTables.empty();
    return s;
}

}  // namespace kalv::app
