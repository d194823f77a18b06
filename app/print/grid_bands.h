// How a grid is laid out on pages: the column bands it is cut into, its size where it is printed
// smaller to fit one band, and the drawing items of one row of one band.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

#include "print/grid_snapshot.h"
#include "print/print_document.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {

// The light lines between a grid's cells.
inline const QColor kGridLine(192, 192, 192);

// One column band: whole columns side by side, first the label columns that it repeats.
struct ColumnBand {
    std::vector<int> columns;
    int repeated = 0;  // how many of its first columns are repeated label columns
    // The width of the next band's first own columns that stand outside every table's columns: a
    // text that runs past this band's last column goes on there where the rest of it fits that
    // width, else it wraps within this band (its words would stand in a table's columns).
    int goOnRoom = 0;
};

// The column bands of a grid on pages `pageWidth` wide: whole columns that fit the page width,
// each band at least one column. A band after the first starts with the label columns of the
// tables whose figures it goes on with, where they leave room for another column. A band ends
// before the label column of a table that it would part from its figures, where the next band
// then holds more of them. A band ends before a column whose text would run over its right
// edge, so that the text prints whole at the start of the next band, unless that parts a table
// from its labels: then the text goes on in the next band where the rest of it fits before the
// next band's first table column, else it wraps within its own.
std::vector<ColumnBand> columnBands(const GridSnapshot& grid, int pageWidth);

// The grid as it prints on pages `pageWidth` wide, and the size of its texts: where its whole
// width fits at 75% of its size or more, scaled down to fit in one band, else at its own size.
struct FittedGrid {
    GridSnapshot grid;
    double points = kWorksheetPointSize;
};

FittedGrid fittedGrid(const GridSnapshot& grid, int pageWidth);

// A line from one point to another, `width` twips wide (0 the thinnest line).
PrintItem lineItem(QPoint from, QPoint to, const QColor& colour, int width);

// Columns of a grid side by side as one band of a page, from the page's left edge: runs of
// neighbouring columns, a repeated first column standing apart from the run after it.
class GridBand {
  public:
    GridBand(const GridSnapshot& grid, const ColumnBand& band)
        : grid(grid),
          columns(band.columns),
          repeated(band.repeated),
          goOnRoom(band.goOnRoom),
          place_(static_cast<std::size_t>(grid.colCount()), 0),
          x_(columns.size() + 1) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int j = columns[k];
            place_[static_cast<std::size_t>(j)] = k;
            x_[k + 1] = x_[k] + grid.colWidths[static_cast<std::size_t>(j)];
        }
    }
    int left(int col) const { return x_[place(col)]; }
    int right(int col) const { return x_[place(col) + 1]; }
    int width() const { return x_.back(); }
    // The last column of the run of neighbouring columns that holds `col`.
    int runEnd(int col) const {
        std::size_t k = place(col);
        while (k + 1 < columns.size() && columns[k + 1] == columns[k] + 1) ++k;
        return columns[k];
    }
    // The first of the band's own columns, after its repeated label columns.
    int firstOwn() const { return columns[static_cast<std::size_t>(repeated)]; }
    bool isRepeated(int col) const { return place(col) < static_cast<std::size_t>(repeated); }
    // The repeated label column `labelCol` labels this row of one of the band's own columns.
    bool labelsRow(int row, int labelCol) const {
        for (std::size_t k = static_cast<std::size_t>(repeated); k < columns.size(); ++k)
            if (grid.LabelsRow(row, columns[k], labelCol)) return true;
        return false;
    }
    // A row heads a table that the repeated label column `labelCol` labels and that has some
    // of its figures' columns among the band's own: its caption there prints beside them.
    bool headsRow(int row, int labelCol) const {
        return std::ranges::any_of(grid.labelledBlocks, [&](const LabelledBlock& b) {
            return b.labelledBy(labelCol) && row >= b.firstRow && row < b.bodyRow &&
                   std::any_of(columns.begin() + repeated, columns.end(),
                               [&](int col) { return col > b.lastLabelCol() && col <= b.lastCol; });
        });
    }
    // The repeated label column `labelCol` labels figures of the row in the band's own columns:
    // its text there is the row's label, even where it runs on over the cells after it.
    bool labelsFigures(int row, int labelCol) const {
        for (std::size_t k = static_cast<std::size_t>(repeated); k < columns.size(); ++k) {
            const GridSnapshotCell& cell = grid.cell(row, columns[k]);
            if (cell.alignRight && !cell.text.isEmpty() &&
                grid.LabelsRow(row, columns[k], labelCol))
                return true;
        }
        return false;
    }
    // A row has a text in the band's own columns (not only in its repeated label columns).
    bool ownText(int row) const {
        for (std::size_t k = static_cast<std::size_t>(repeated); k < columns.size(); ++k)
            if (!grid.cell(row, columns[k]).text.isEmpty()) return true;
        return false;
    }

    const GridSnapshot& grid;
    const std::vector<int> columns;
    const int repeated;
    const int goOnRoom;

  private:
    std::size_t place(int col) const { return place_[static_cast<std::size_t>(col)]; }
    std::vector<std::size_t> place_;
    std::vector<int> x_;
};

// The heading rows, top to bottom, of the tables whose figures a new page of the band goes on
// with from row `row`: the tables with some of their columns in the band whose rows include
// `row` below their first (of a table whose heading rows a page would part, the heading rows
// above `row`), and the rows of the titles declared over their columns above them; for a section of
// a table (one under another with the same columns) that goes on there or starts at the page's top,
// also the column headings of the sections above it, not their captions (texts of the label column
// that run on over the cells after it).
std::vector<int> continuedHeadings(const GridBand& band, int row);

// The grid as the heading rows that `continuedHeadings(band, row)` names print on a new page:
// their texts and borders only within the columns of the tables they head there, so that the
// labels and figures of other tables in the same rows are not printed again.
GridSnapshot continuedHeadingsOnly(const GridBand& band, int row);

// The first heading row of the tables in the band whose heading rows (from the first title
// declared over their columns above them) hold `row` below their first, or whose first row under
// them is `row`: where a page would part them, or part them from that row, they go over to the
// new page together; else `row`.
int headingRowsStart(const GridBand& band, int row);

// The first row of the group of rows that holds `row` in a table whose first of two label
// columns names groups of rows (lines across that column part them; the group's name stands
// somewhere in its rows): where a page would part the group, its rows go over to the new page
// together, so that the page names them; else `row`.
int rowGroupStart(const GridBand& band, int row);

// The column whose text runs on over column `col` of a row; -1 where none does.
int textCovering(const GridSnapshot& grid, int row, int col);

// The last of the band's columns, from column `col` on, that a row's text of column `origin`
// may run over in the band: those after `col` that hold no text and that no other text runs
// over.
int freeCellsEnd(const GridBand& band, int row, int col, int origin);

// A text cut after its last whole word that fits `width` twips, and the rest without the blanks
// between them; the first part is empty where not even the first word fits.
std::pair<QString, QString> splitAtWidth(const QString& text, const QFont& font, int width);

// A row's cell fills and light grid lines: the left edge of the band, every cell's bottom, and
// a right edge wherever no text runs on into the next cell, also where `carriesText`, a text of
// an earlier band goes on over the band's first columns.
void addCellsAndGridLines(std::vector<PrintItem>& items, const GridBand& band, int row, int top,
                          int height, bool carriesText);

// The height of a row `height` high in the band: taller where a text that runs past the band's
// last column wraps within it, by as many lines of the type `points` large as it takes.
int rowHeightInBand(const GridBand& band, int row, int height, double points,
                    const QString& carried);

// A row's texts, each over the cells it covers within the band, numbers at the right; first
// `carried`, what an earlier band left of a text that runs on into this one. A text that runs
// past the band's last column prints the words that fit, and the rest is returned for the next
// band; where the rest would not fit before the next band's first table column, the text wraps
// within the band instead. A heading of a
// table whose letters a band edge would cut prints whole on each band that holds columns under
// it, wrapped at its blanks within the width of those columns; the whole heading is returned for
// the next band. Of a repeated label column, only the labels of rows that the band's own columns
// share are printed, and the captions and headings of the tables whose figures the band holds,
// over the empty cells after them, as are the labels that run on over the empty cells after them
// in rows whose figures the band's own columns hold; a declared title over columns that the band
// goes on with from an earlier band prints over them again; any other text of a label column
// that runs on over the cells after it is a caption of the band that holds it, not a row label,
// and is left out there.
QString addTexts(std::vector<PrintItem>& items, const GridBand& band, int row, int top, int height,
                 double points, const QString& carried);

// The borders that the worksheet draws on a row's cells, in their widths and colours.
void addBorders(std::vector<PrintItem>& items, const GridBand& band, int row, int top, int height);

}  // namespace kalv::app
