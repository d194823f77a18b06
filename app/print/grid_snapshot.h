// What a printed grid shows, copied out of a worksheet grid at one moment: its rows and columns
// that are not hidden, their sizes, and per cell the text as the grid shows it, its alignment,
// colours and edges. A document keeps only the snapshot, so the preview and Print Page still
// work after the worksheet is closed.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {

struct GridSnapshotCell {
    QString text;             // the display text; "" for a cell covered by a neighbour's text
    bool alignRight = false;  // numbers stand at the right of their cell
    Colour back = 0;          // 0: the grid's plain background
    Colour fore = 0;          // 0: black
    CellEdges edges;          // line widths in screen pixels
    int spanEnd = 0;          // the last column (snapshot index) that this cell's text covers
};

// A table whose first columns label its rows, in the snapshot's rows and columns.
struct LabelledBlock {
    int firstRow = 0, lastRow = 0;
    int labelCol = 0;  // the first column of its labels
    int lastCol = 0;   // its last column of figures
    int bodyRow = 0;   // its first row under its column headings
    int labelColumns = 1;
    int lastLabelCol() const { return labelCol + labelColumns - 1; }
    // Column `col` is one of its label columns.
    bool labelledBy(int col) const { return col >= labelCol && col <= lastLabelCol(); }
};

// A title over some of a table's columns, in the snapshot's rows and columns: the text of row
// `row`, column `col` heads the columns `firstCol` to `lastCol`.
struct ColumnsTitleShown {
    int row = 0, col = 0;
    int firstCol = 0, lastCol = 0;
};

struct GridSnapshot {
    std::vector<int> rows;                // grid row numbers shown, top to bottom
    std::vector<int> cols;                // grid column numbers shown, left to right
    std::vector<int> rowHeights;          // twips, one per shown row
    std::vector<int> colWidths;           // twips, one per shown column
    std::vector<GridSnapshotCell> cells;  // row by row
    std::vector<LabelledBlock> labelledBlocks;
    std::vector<ColumnsTitleShown> titles;
    // The worksheet's tables are not known: the worksheet's column 0, where it is shown, is
    // taken to label every row.
    bool everyRowLabelled = false;

    // The label columns of the tables that a band starting at column `col` parts from their
    // labels, left to right: those whose figures run from before `col` to `col` or beyond.
    std::vector<int> LabelColumnsAcross(int col) const;
    // The text of column `labelCol` in a row is the label of the figure in column `col` of that
    // row.
    bool LabelsRow(int row, int col, int labelCol) const;
    // A row heads the columns of a table that column `col` is one of (its caption, its column
    // headings and the titles over them).
    bool IsHeading(int row, int col) const;
    int rowCount() const { return static_cast<int>(rows.size()); }
    int colCount() const { return static_cast<int>(cols.size()); }
    const GridSnapshotCell& cell(int r, int c) const {
        return cells[static_cast<std::size_t>(r) * cols.size() + static_cast<std::size_t>(c)];
    }
};

// The grid's rows and columns that are not hidden, as they stand now, and the tables among them
// whose first column labels their rows (grid rows and columns; a table whose labels are hidden
// has none; where none is given, column 0 is taken to label every row). The selection and the
// current cell are not part of it.
GridSnapshot SnapshotOf(const WorksheetModel& grid,
                        std::span<const LabelledTable> labelledTables = {});

}  // namespace kalv::app
