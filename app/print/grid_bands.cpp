#include "print/grid_bands.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "common/colour.h"

namespace kalv::app {

namespace {

constexpr int kCellInset = 30;          // twips between a cell's edge and its text
constexpr int kTwipsPerGridPixel = 15;  // the grid's border widths are screen pixels at 96 dpi

// The last column that a text starting in each column runs over, in any row.
std::vector<int> textReach(const GridSnapshot& grid) {
    std::vector<int> reach(static_cast<std::size_t>(grid.colCount()));
    for (int j = 0; j < grid.colCount(); ++j) {
        reach[static_cast<std::size_t>(j)] = j;
        for (int i = 0; i < grid.rowCount(); ++i) {
            const GridSnapshotCell& cell = grid.cell(i, j);
            if (!cell.text.isEmpty())
                reach[static_cast<std::size_t>(j)] =
                    std::max(reach[static_cast<std::size_t>(j)], cell.spanEnd);
        }
    }
    return reach;
}

long long widthOf(const GridSnapshot& grid, int col) {
    return grid.colWidths[static_cast<std::size_t>(col)];
}

// The label columns that a band starting at column `start` repeats: those of the tables whose
// figures it goes on with, as many as leave room for the column.
std::vector<int> repeatedLabels(const GridSnapshot& grid, int start, int pageWidth) {
    const std::vector<int> across = grid.LabelColumnsAcross(start);
    std::vector<int> labels;
    long long used = widthOf(grid, start);
    for (auto col = across.begin(); col != across.end() && used + widthOf(grid, *col) <= pageWidth;
         ++col) {
        used += widthOf(grid, *col);
        labels.push_back(*col);
    }
    return labels;
}

// The last column of as many whole columns from `start` as fit the page width beside the
// repeated label columns; at least column `start`.
int fittingEnd(const GridSnapshot& grid, int start, int pageWidth) {
    long long used = widthOf(grid, start);
    for (int col : repeatedLabels(grid, start, pageWidth)) used += widthOf(grid, col);
    int end = start;
    while (end + 1 < grid.colCount() && used + widthOf(grid, end + 1) <= pageWidth)
        used += widthOf(grid, ++end);
    return end;
}

// Column `col` is one of a table's columns, its labels' or its figures'.
bool inTableColumns(const GridSnapshot& grid, int col) {
    return std::ranges::any_of(grid.labelledBlocks, [col](const LabelledBlock& b) {
        return b.labelCol <= col && col <= b.lastCol;
    });
}

// A cut before column `col` parts a table's figures from the column of their labels.
bool partsTable(const GridSnapshot& grid, int col) {
    return std::ranges::any_of(grid.labelledBlocks, [col](const LabelledBlock& b) {
        return b.labelCol < col && col <= b.lastCol;
    });
}

// The band from `start` to `end` ends before the label column of a table that it would part
// from some of its figures, where a band starting at that column holds more of them.
int keepTablesWithLabels(const GridSnapshot& grid, int start, int end, int pageWidth) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const LabelledBlock& b : grid.labelledBlocks) {
            if (b.labelCol <= start || b.labelCol > end || b.lastCol <= end) continue;
            if (fittingEnd(grid, b.labelCol, pageWidth) > end) {
                end = b.labelCol - 1;
                moved = true;
            }
        }
    }
    return end;
}

// The band from `start` to `end` ends before a column whose text would run over its right edge,
// so that the text prints whole at the start of the next band, unless that cut parts a table
// from its labels: such a text goes on in the next band.
int keepTextsWhole(const GridSnapshot& grid, const std::vector<int>& reach, int start, int end) {
    if (end + 1 >= grid.colCount()) return end;
    for (int j = start + 1; j <= end; ++j)
        if (reach[static_cast<std::size_t>(j)] > end && !partsTable(grid, j)) return j - 1;
    return end;
}

// The width of the columns from `first` to `last`; 0 where there are none.
long long widthBetween(const GridSnapshot& grid, int first, int last) {
    long long width = 0;
    for (int col = first; col <= last; ++col) width += widthOf(grid, col);
    return width;
}

// The width that a title's widest word takes in its cells, within their insets.
long long widestWord(const GridSnapshot& grid, const ColumnsTitleShown& t) {
    const QFontMetricsF metrics(PrintFont(kWorksheetPointSize, false));
    double widest = 0;
    for (const QString& word : grid.cell(t.row, t.col).text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return static_cast<long long>(std::ceil(widest)) + 2 * kCellInset;
}

// The band from `start` to `end` ends where each title over a table's columns that it cuts
// keeps room for its widest word over its columns on both sides of the cut, so that both
// bands print it whole: a few columns earlier, or before the title's first column.
int keepTitlesReadable(const GridSnapshot& grid, int start, int end) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const ColumnsTitleShown& t : grid.titles) {
            if (t.firstCol > end || t.lastCol <= end || grid.cell(t.row, t.col).text.isEmpty())
                continue;
            const long long word = widestWord(grid, t);
            const int from = std::max(start, t.firstCol);
            auto readable = [&](int cut) {
                return widthBetween(grid, from, cut) >= word &&
                       widthBetween(grid, cut + 1, t.lastCol) >= word;
            };
            if (readable(end)) continue;
            int cut = end - 1;
            while (cut >= from && !readable(cut)) --cut;
            if (cut >= from)
                end = cut;
            else if (t.firstCol > start)
                end = t.firstCol - 1;
            else
                continue;
            moved = true;
        }
    }
    return end;
}

// Some of a table's columns are among the band's.
bool holdsColumnsOf(const GridBand& band, const LabelledBlock& b) {
    return std::ranges::any_of(band.columns,
                               [&](int col) { return col >= b.labelCol && col <= b.lastCol; });
}

// A heading row that a new page of the band starting at row `row` repeats, and the columns it
// heads there.
struct ContinuedHeading {
    int row;
    int firstCol, lastCol;
};

// The titles declared over a table's columns that stand above its heading rows, of those that
// head some of the band's columns.
std::vector<const ColumnsTitleShown*> titlesAbove(const GridBand& band, const LabelledBlock& b) {
    std::vector<const ColumnsTitleShown*> titles;
    for (const ColumnsTitleShown& t : band.grid.titles)
        if (t.row < b.firstRow && t.firstCol >= b.labelCol && t.lastCol <= b.lastCol &&
            std::ranges::any_of(band.columns,
                                [&](int col) { return col >= t.firstCol && col <= t.lastCol; }))
            titles.push_back(&t);
    return titles;
}

// The page starts at or above the table's first row with nothing of the band between: what is
// printed of the table comes right under the page's top.
bool startsWithTable(const GridBand& band, const LabelledBlock& b, int row) {
    if (row > b.firstRow) return false;
    for (int r = row; r < b.firstRow; ++r)
        if (band.ownText(r)) return false;
    return true;
}

// The heading rows a new page of the band repeats from row `row` on: those of the tables that go
// on from the page before and the rows of the titles declared over their columns above them,
// and, for a section of a table (one under another with the same columns) that goes on or
// starts at the page's top, the column headings of the sections above it, not their captions
// (texts of the label column that run on over the cells after it).
std::vector<ContinuedHeading> continuedHeadingRows(const GridBand& band, int row) {
    std::vector<ContinuedHeading> rows;
    for (const LabelledBlock& b : band.grid.labelledBlocks) {
        if (!holdsColumnsOf(band, b) || row > b.lastRow) continue;
        const bool goesOn = row > b.firstRow;
        if (!goesOn && !startsWithTable(band, b, row)) continue;
        if (goesOn) {
            for (int r = b.firstRow; r < std::min(row, b.bodyRow); ++r)
                rows.push_back({r, b.labelCol, b.lastCol});
            // The titles over its columns that stand above its heading rows, over those
            // columns alone, where the band holds some of them.
            for (const ColumnsTitleShown* t : titlesAbove(band, b))
                rows.push_back({t->row, std::min(t->col, t->firstCol), t->lastCol});
        }
        for (const LabelledBlock& above : band.grid.labelledBlocks) {
            if (above.labelCol != b.labelCol || above.lastCol != b.lastCol ||
                above.lastRow >= b.firstRow || above.lastRow >= row)
                continue;
            for (int r = above.firstRow; r < above.bodyRow; ++r)
                if (band.grid.cell(r, above.labelCol).spanEnd == above.labelCol)
                    rows.push_back({r, above.labelCol, above.lastCol});
        }
    }
    return rows;
}

// The rows of the headings, top to bottom, each once.
std::vector<int> rowsOf(const std::vector<ContinuedHeading>& headings) {
    std::vector<int> rows;
    for (const ContinuedHeading& h : headings) rows.push_back(h.row);
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

std::vector<int> continuedHeadings(const GridBand& band, int row) {
    return rowsOf(continuedHeadingRows(band, row));
}

GridSnapshot continuedHeadingsOnly(const GridBand& band, int row) {
    const GridSnapshot& grid = band.grid;
    GridSnapshot shown = grid;
    const std::vector<ContinuedHeading> headings = continuedHeadingRows(band, row);
    const std::vector<int> rows = rowsOf(headings);
    // Per heading row, the columns of the tables it heads there.
    std::vector<std::vector<bool>> headed(
        rows.size(), std::vector<bool>(static_cast<std::size_t>(grid.colCount()), false));
    for (const ContinuedHeading& h : headings) {
        const auto k = static_cast<std::size_t>(std::ranges::find(rows, h.row) - rows.begin());
        for (int col = h.firstCol; col <= h.lastCol; ++col)
            headed[k][static_cast<std::size_t>(col)] = true;
    }
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (int col = 0; col < grid.colCount(); ++col)
            if (!headed[k][static_cast<std::size_t>(col)]) {
                GridSnapshotCell& cell =
                    shown.cells[static_cast<std::size_t>(rows[k]) * grid.cols.size() +
                                static_cast<std::size_t>(col)];
                cell.text.clear();
                cell.edges = {};
            }
    return shown;
}

int headingRowsStart(const GridBand& band, int row) {
    int first = row;
    for (const LabelledBlock& b : band.grid.labelledBlocks) {
        if (!holdsColumnsOf(band, b)) continue;
        // Its heading rows, from the first title declared over its columns above them.
        int top = b.firstRow;
        for (const ColumnsTitleShown* t : titlesAbove(band, b)) top = std::min(top, t->row);
        // A page that would end with them, its first row under them on the next, parts them too.
        if (row > top && row <= b.bodyRow && row <= b.lastRow) first = std::min(first, top);
    }
    return first;
}

int rowGroupStart(const GridBand& band, int row) {
    const GridSnapshot& grid = band.grid;
    // A line under a row of the group column, or over the row after it, ends a group.
    auto endsGroup = [&](int r, int col) {
        return grid.cell(r, col).edges.Bottom > 0 ||
               (r + 1 < grid.rowCount() && grid.cell(r + 1, col).edges.Top > 0);
    };
    int first = row;
    for (const LabelledBlock& b : grid.labelledBlocks) {
        if (b.labelColumns < 2 || !holdsColumnsOf(band, b) || row <= b.bodyRow || row > b.lastRow)
            continue;
        int start = row;
        while (start > b.bodyRow && !endsGroup(start - 1, b.labelCol)) --start;
        bool named = false;
        for (int r = start; r <= b.lastRow && !named; ++r) {
            named = !grid.cell(r, b.labelCol).text.isEmpty();
            if (endsGroup(r, b.labelCol)) break;
        }
        if (named) first = std::min(first, start);
    }
    return first;
}

int textCovering(const GridSnapshot& grid, int row, int col) {
    for (int j = col - 1; j >= 0; --j) {
        const GridSnapshotCell& cell = grid.cell(row, j);
        if (!cell.text.isEmpty()) return cell.spanEnd >= col ? j : -1;
    }
    return -1;
}

int freeCellsEnd(const GridBand& band, int row, int col, int origin) {
    auto free = [&](int j) {
        const int covering = textCovering(band.grid, row, j);
        return band.grid.cell(row, j).text.isEmpty() && (covering < 0 || covering == origin);
    };
    auto k = std::ranges::find(band.columns, col);
    while (k + 1 != band.columns.end() && free(*(k + 1))) ++k;
    return *k;
}

std::pair<QString, QString> splitAtWidth(const QString& text, const QFont& font, int width) {
    const QFontMetricsF metrics(font);
    qsizetype cut = 0;  // the end of the last whole word that fits
    for (qsizetype k = 0; k < text.size(); ++k) {
        const bool wordEnds = text[k] != u' ' && (k + 1 == text.size() || text[k + 1] == u' ');
        if (!wordEnds) continue;
        if (metrics.horizontalAdvance(text.left(k + 1)) > width) break;
        cut = k + 1;
    }
    return {text.left(cut), text.mid(cut).trimmed()};
}

std::vector<ColumnBand> columnBands(const GridSnapshot& grid, int pageWidth) {
    const std::vector<int> reach = textReach(grid);
    std::vector<ColumnBand> bands;
    for (int start = 0; start < grid.colCount();) {
        ColumnBand band;
        band.columns = repeatedLabels(grid, start, pageWidth);
        band.repeated = static_cast<int>(band.columns.size());
        int end = keepTablesWithLabels(grid, start, fittingEnd(grid, start, pageWidth), pageWidth);
        end = keepTextsWhole(grid, reach, start, end);
        end = keepTitlesReadable(grid, start, end);
        for (int j = start; j <= end; ++j) band.columns.push_back(j);
        bands.push_back(std::move(band));
        start = end + 1;
    }
    // A text goes on only over the columns of the next band that stand before every table's
    // columns, where its words cannot be taken for a table's figures.
    for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
        const ColumnBand& next = bands[b + 1];
        long long room = 0;
        for (auto k = next.columns.begin() + next.repeated;
             k != next.columns.end() && !inTableColumns(grid, *k); ++k)
            room += widthOf(grid, *k);
        bands[b].goOnRoom = static_cast<int>(room);
    }
    return bands;
}

FittedGrid fittedGrid(const GridSnapshot& grid, int pageWidth) {
    long long total = 0;
    for (int w : grid.colWidths) total += w;
    FittedGrid fitted{grid};
    if (total <= pageWidth || pageWidth < 0.75 * static_cast<double>(total)) return fitted;
    const double scale = pageWidth / static_cast<double>(total);
    auto scaled = [scale](int twips) { return static_cast<int>(twips * scale); };
    std::ranges::transform(grid.colWidths, fitted.grid.colWidths.begin(), scaled);
    std::ranges::transform(grid.rowHeights, fitted.grid.rowHeights.begin(), scaled);
    fitted.points *= scale;
    return fitted;
}

PrintItem lineItem(QPoint from, QPoint to, const QColor& colour, int width) {
    PrintItem item;
    item.kind = PrintItem::Line;
    item.rect = QRect(from, to);
    item.colour = colour;
    item.width = width;
    return item;
}

void addCellsAndGridLines(std::vector<PrintItem>& items, const GridBand& band, int row, int top,
                          int height, bool carriesText) {
    const int bottom = top + height;
    items.push_back(lineItem({0, top}, {0, bottom}, kGridLine, 0));
    int coveredTo = -1;  // a text runs over the columns up to here
    if (carriesText) {
        const int first = band.firstOwn();
        coveredTo = std::min(band.grid.cell(row, textCovering(band.grid, row, first)).spanEnd,
                             band.runEnd(first));
    }
    for (int j : band.columns) {
        const GridSnapshotCell& cell = band.grid.cell(row, j);
        if (cell.back != 0) {
            PrintItem fill;
            fill.kind = PrintItem::Fill;
            fill.rect = QRect(band.left(j), top, band.right(j) - band.left(j), height);
            fill.colour = toQColor(cell.back);
            items.push_back(std::move(fill));
        }
        // A repeated label column's text over the cells after it prints only as a caption or
        // as the label of the row's figures.
        if (!cell.text.isEmpty() && band.isRepeated(j) && cell.spanEnd > j) {
            if (band.headsRow(row, j) || band.labelsFigures(row, j))
                coveredTo = std::max(coveredTo, freeCellsEnd(band, row, j, j));
        } else if (!cell.text.isEmpty()) {
            coveredTo = std::max(coveredTo, std::min(cell.spanEnd, band.runEnd(j)));
        }
        if (j >= coveredTo)
            items.push_back(lineItem({band.right(j), top}, {band.right(j), bottom}, kGridLine, 0));
        items.push_back(lineItem({band.left(j), bottom}, {band.right(j), bottom}, kGridLine, 0));
    }
}

namespace {

// How a text prints in a band.
enum class Fit {
    OneLine,   // on one line over its cells
    GoesOn,    // the words that fit, the rest in the next band
    Wrapped,   // wrapped within its cells, one line under the other
    Repeated,  // a heading: wrapped at its blanks within its cells, and whole in the next band
    Title,     // a declared title: wrapped at its blanks within its cells; its columns in other
               // bands print it there
};

// A text as a row prints it in a band: over the band's columns from `col` to `end`.
struct PlacedText {
    int col, end;
    QString text;
    const GridSnapshotCell* cell;
    Fit fit;
};

// The last column that the letters of a row's text starting in column `col` reach, at most the
// last one it covers; its leading blanks place it there as on the screen.
int letterReach(const GridSnapshot& grid, int row, int col, double points) {
    const GridSnapshotCell& cell = grid.cell(row, col);
    const double right =
        2 * kCellInset + QFontMetricsF(PrintFont(points, false)).horizontalAdvance(cell.text);
    int end = col;
    for (double x = static_cast<double>(widthOf(grid, col)); end < cell.spanEnd && x < right;)
        x += static_cast<double>(widthOf(grid, ++end));
    return end;
}

// What is left of a text over the band's columns `col` to `end` fits the room that the next band
// keeps for texts that go on.
bool restFitsNextBand(const GridBand& band, int col, int end, const QString& text, double points) {
    const QFont font = PrintFont(points, false);
    const int width = band.right(end) - band.left(col) - 2 * kCellInset;
    const QString rest = splitAtWidth(text, font, width).second;
    return band.goOnRoom > 0 &&
           2 * kCellInset + QFontMetricsF(font).horizontalAdvance(rest) <= band.goOnRoom;
}

// A text of column `col` that covers the cells up to `spanEnd`: on one line where it ends within
// the band, else as the band lets texts run past its edge.
PlacedText placed(const GridBand& band, int col, int spanEnd, const QString& text,
                  const GridSnapshotCell& cell, double points) {
    const int end = std::min(spanEnd, band.runEnd(col));
    Fit fit = Fit::OneLine;
    if (spanEnd > end && end == band.columns.back() && !cell.alignRight)
        fit = restFitsNextBand(band, col, end, text, points) ? Fit::GoesOn : Fit::Wrapped;
    return {col, end, text, &cell, fit};
}

// A heading of a table, from column `col` (where it starts, or the band's first column where an
// earlier band printed it too), over the cells it covers in the band: repeated where a band edge
// cuts its letters, else on one line; where it goes on from an earlier band, over the free cells
// from there and without the blanks that placed its start.
PlacedText placedHeading(const GridBand& band, int row, int origin, int col, double points) {
    const GridSnapshotCell& cell = band.grid.cell(row, origin);
    PlacedText text{col, std::min(cell.spanEnd, band.runEnd(col)), cell.text, &cell, Fit::OneLine};
    if (text.end == band.columns.back() && letterReach(band.grid, row, origin, points) > text.end)
        text.fit = Fit::Repeated;
    else if (col != origin)
        text = {col, freeCellsEnd(band, row, col, origin), cell.text, &cell, Fit::Wrapped};
    return text;
}

// The declared title whose text stands in a row's column `col`; none where it heads no columns.
const ColumnsTitleShown* titleAt(const GridSnapshot& grid, int row, int col) {
    const auto t = std::ranges::find_if(
        grid.titles, [&](const ColumnsTitleShown& t) { return t.row == row && t.col == col; });
    return t == grid.titles.end() ? nullptr : &*t;
}

// The band's own columns from `col` to `end` are all free in a row for a text of column
// `origin`: none holds a text of its own, none is covered by another column's text.
bool freeBetween(const GridBand& band, int row, int col, int end, int origin) {
    for (int j = col; j <= end; ++j) {
        const int covering = textCovering(band.grid, row, j);
        if (j != origin &&
            (!band.grid.cell(row, j).text.isEmpty() || (covering >= 0 && covering != origin)))
            return false;
    }
    return true;
}

// A declared title as a band prints it: on one line from its own cell where the band holds all
// the columns it heads and its letters; else wrapped at its blanks over the columns under it
// that the band holds, from the first of them that leaves the cells before its own free. A band
// that holds some of its columns but not its cell prints it there too (see `forEachText`).
PlacedText placedTitle(const GridBand& band, const ColumnsTitleShown& t, double points) {
    const GridSnapshot& grid = band.grid;
    const GridSnapshotCell& cell = grid.cell(t.row, t.col);
    const int runEnd = band.runEnd(t.col);
    const bool whole = t.lastCol <= runEnd && letterReach(grid, t.row, t.col, points) <= runEnd &&
                       !band.isRepeated(t.firstCol) &&
                       std::ranges::find(band.columns, t.firstCol) != band.columns.end();
    if (whole) return placedHeading(band, t.row, t.col, t.col, points);
    int first = t.col;
    for (int j = std::max(t.firstCol, band.firstOwn()); j < t.col; ++j)
        if (std::ranges::find(band.columns, j) != band.columns.end() && band.runEnd(j) >= t.col &&
            freeBetween(band, t.row, j, t.col, t.col)) {
            first = j;
            break;
        }
    const int end = std::max(std::min(t.lastCol, runEnd), std::min(cell.spanEnd, runEnd));
    return {first, end, cell.text, &cell, Fit::Title};
}

// Column `col` is one of the label columns that the band repeats.
bool repeatedLabelsHold(const GridBand& band, int col) {
    const auto end = band.columns.begin() + band.repeated;
    return std::find(band.columns.begin(), end, col) != end;
}

// Calls `visit(placedText)` for each text that a row prints within the band: first `carried`,
// what an earlier band left of a text, then the texts of the band's cells; a repeated label
// column's text only where it labels the row or heads a table that the band's columns go on
// with; a label that runs over the next label columns, or over the empty cells beside figures
// of its row, is wrapped over those it keeps free.
template <class Visit>
void forEachText(const GridBand& band, int row, const QString& carried, double points,
                 Visit visit) {
    const GridSnapshot& grid = band.grid;
    if (!carried.isEmpty()) {
        const int first = band.firstOwn();
        const int origin = textCovering(grid, row, first);
        const GridSnapshotCell& cell = grid.cell(row, origin);
        if (carried == cell.text && grid.IsHeading(row, origin))
            visit(placedHeading(band, row, origin, first, points));
        else
            visit(placed(band, first, cell.spanEnd, carried, cell, points));
    } else {
        // A title over some of the band's own columns whose cell the band does not hold: over
        // the first run of them whose cells are free.
        for (const ColumnsTitleShown& t : grid.titles) {
            if (t.row != row || grid.cell(row, t.col).text.isEmpty() ||
                (t.col >= band.firstOwn() && t.col <= band.columns.back()))
                continue;
            for (auto k = band.columns.begin() + band.repeated; k != band.columns.end(); ++k) {
                if (*k < t.firstCol || *k > t.lastCol) continue;
                const int end = std::min(t.lastCol, band.runEnd(*k));
                if (freeBetween(band, row, *k, end, t.col)) {
                    visit(
                        {*k, end, grid.cell(row, t.col).text, &grid.cell(row, t.col), Fit::Title});
                    break;
                }
            }
        }
    }
    for (int j : band.columns) {
        const GridSnapshotCell& cell = grid.cell(row, j);
        if (cell.text.isEmpty()) continue;
        if (!band.isRepeated(j)) {
            const ColumnsTitleShown* title = titleAt(grid, row, j);
            if (title)
                visit(placedTitle(band, *title, points));
            else
                visit(grid.IsHeading(row, j) && !cell.alignRight
                          ? placedHeading(band, row, j, j, points)
                          : placed(band, j, cell.spanEnd, cell.text, cell, points));
        } else if (cell.spanEnd == j) {
            if (band.labelsRow(row, j)) visit(placed(band, j, j, cell.text, cell, points));
        } else if (band.headsRow(row, j) || band.labelsFigures(row, j) ||
                   (repeatedLabelsHold(band, cell.spanEnd) && band.labelsRow(row, j))) {
            visit({j, freeCellsEnd(band, row, j, j), cell.text, &cell, Fit::Wrapped});
        }
    }
}

// The width of a text's cells in the band, within their insets.
int cellsWidth(const GridBand& band, const PlacedText& text) {
    return band.right(text.end) - band.left(text.col) - 2 * kCellInset;
}

// The lines of a text that wraps within its cells, without the blanks around them; none for a
// heading of which some word is wider than its cells in the band, which the band leaves out.
std::vector<QString> wrappedLines(const GridBand& band, const PlacedText& text, double points) {
    const QFont font = PrintFont(points, false);
    const QString words = text.text.trimmed();
    const int width = cellsWidth(band, text);
    if (text.fit == Fit::Repeated || text.fit == Fit::Title) {
        // A line may end at a blank or after a hyphen ("Palloni-Heligman"); a part between them
        // wider than the cells would be cut.
        static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=-)"));
        const QFontMetricsF metrics(font);
        for (const QString& part : words.split(breaks, Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(part) > width) return {};
    }
    std::vector<QString> lines = WrappedLines(words, font, width);
    for (QString& line : lines) line = line.trimmed();
    return lines;
}

bool wraps(const PlacedText& text) {
    return text.fit == Fit::Wrapped || text.fit == Fit::Repeated || text.fit == Fit::Title;
}

int lineSpacing(double points) {
    return static_cast<int>(std::ceil(QFontMetricsF(PrintFont(points, false)).lineSpacing()));
}

}  // namespace

int rowHeightInBand(const GridBand& band, int row, int height, double points,
                    const QString& carried) {
    std::size_t lines = 1;
    forEachText(band, row, carried, points, [&](const PlacedText& text) {
        if (wraps(text)) lines = std::max(lines, wrappedLines(band, text, points).size());
    });
    return std::max(height, static_cast<int>(lines) * lineSpacing(points));
}

QString addTexts(std::vector<PrintItem>& items, const GridBand& band, int row, int top, int height,
                 double points, const QString& carried) {
    QString goesOn;
    auto add = [&](const QRect& rect, const QString& shown, const GridSnapshotCell& cell) {
        PrintItem text;
        text.rect = rect;
        text.text = shown;
        text.points = points;
        text.align = cell.alignRight ? Qt::AlignRight : Qt::AlignLeft;
        text.colour = cell.fore == 0 ? QColor(Qt::black) : toQColor(cell.fore);
        items.push_back(std::move(text));
    };
    forEachText(band, row, carried, points, [&](const PlacedText& text) {
        const int left = band.left(text.col) + kCellInset;
        const int width = cellsWidth(band, text);
        switch (text.fit) {
            case Fit::OneLine:
                add(QRect(left, top, width, height), text.text, *text.cell);
                break;
            case Fit::GoesOn: {
                QString shown;
                std::tie(shown, goesOn) = splitAtWidth(text.text, PrintFont(points, false), width);
                add(QRect(left, top, width, height), shown, *text.cell);
                break;
            }
            case Fit::Repeated:
                goesOn = text.cell->text;
                [[fallthrough]];
            case Fit::Wrapped:
            case Fit::Title: {
                const std::vector<QString> lines = wrappedLines(band, text, points);
                if (lines.empty()) break;
                const int lineHeight = height / static_cast<int>(lines.size());
                for (std::size_t k = 0; k < lines.size(); ++k)
                    add(QRect(left, top + static_cast<int>(k) * lineHeight, width, lineHeight),
                        lines[k], *text.cell);
                break;
            }
        }
    });
    return goesOn;
}

void addBorders(std::vector<PrintItem>& items, const GridBand& band, int row, int top, int height) {
    const int bottom = top + height;
    for (int j : band.columns) {
        const CellEdges& e = band.grid.cell(row, j).edges;
        if (!(e.Left | e.Top | e.Right | e.Bottom)) continue;
        const int left = band.left(j), right = band.right(j);
        const QColor colour = toQColor(e.LineColour);
        auto edge = [&](int pixels, QPoint from, QPoint to) {
            if (pixels > 0)
                items.push_back(lineItem(from, to, colour, pixels * kTwipsPerGridPixel));
        };
        edge(e.Left, {left, top}, {left, bottom});
        edge(e.Top, {left, top}, {right, top});
        edge(e.Right, {right, top}, {right, bottom});
        edge(e.Bottom, {left, bottom}, {right, bottom});
    }
}

}  // namespace kalv::app
