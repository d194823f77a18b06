#include "print/grid_bands.h"

#include <QFontMetricsF>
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

}  // namespace

std::vector<int> continuedHeadings(const GridBand& band, int row) {
    std::vector<int> rows;
    for (const LabelledBlock& b : band.grid.labelledBlocks) {
        const bool inBand = std::ranges::any_of(
            band.columns, [&](int col) { return col >= b.labelCol && col <= b.lastCol; });
        if (!inBand || row < b.bodyRow || row > b.lastRow) continue;
        for (int r = b.firstRow; r < b.bodyRow; ++r) rows.push_back(r);
    }
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int textCovering(const GridSnapshot& grid, int row, int col) {
    for (int j = col - 1; j >= 0; --j) {
        const GridSnapshotCell& cell = grid.cell(row, j);
        if (!cell.text.isEmpty()) return cell.spanEnd >= col ? j : -1;
    }
    return -1;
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
        for (int j = start; j <= end; ++j) band.columns.push_back(j);
        bands.push_back(std::move(band));
        start = end + 1;
    }
    // A text goes on only into a band that starts outside every table's columns, where its
    // words cannot be taken for a table's figures.
    for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
        const ColumnBand& next = bands[b + 1];
        const int first = next.columns[static_cast<std::size_t>(next.repeated)];
        bands[b].textsGoOn = !inTableColumns(grid, first);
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
        if (!cell.text.isEmpty())
            coveredTo = std::max(coveredTo, std::min(cell.spanEnd, band.runEnd(j)));
        if (j >= coveredTo)
            items.push_back(lineItem({band.right(j), top}, {band.right(j), bottom}, kGridLine, 0));
        items.push_back(lineItem({band.left(j), bottom}, {band.right(j), bottom}, kGridLine, 0));
    }
}

namespace {

// Calls `visit(col, spanEnd, text, cell)` for each text that a row prints within the band: first
// `carried`, what an earlier band left of a text, then the texts of the band's cells; a
// repeated label column's text only where it labels the row.
template <class Visit>
void forEachText(const GridBand& band, int row, const QString& carried, Visit visit) {
    if (!carried.isEmpty()) {
        const int first = band.firstOwn();
        const GridSnapshotCell& origin = band.grid.cell(row, textCovering(band.grid, row, first));
        visit(first, origin.spanEnd, carried, origin);
    }
    for (int j : band.columns) {
        const GridSnapshotCell& cell = band.grid.cell(row, j);
        if (cell.text.isEmpty()) continue;
        if (band.isRepeated(j) && (cell.spanEnd > j || !band.labelsRow(row, j))) continue;
        visit(j, cell.spanEnd, cell.text, cell);
    }
}

// The last column of the band that a text from column `col` covers, and its width there.
std::pair<int, int> placeOf(const GridBand& band, int col, int spanEnd) {
    const int end = std::min(spanEnd, band.runEnd(col));
    return {end, band.right(end) - band.left(col) - 2 * kCellInset};
}

// A text runs past the band's last column.
bool runsPast(const GridBand& band, int spanEnd, int end, const GridSnapshotCell& cell) {
    return spanEnd > end && end == band.columns.back() && !cell.alignRight;
}

int lineSpacing(double points) {
    return static_cast<int>(std::ceil(QFontMetricsF(PrintFont(points, false)).lineSpacing()));
}

}  // namespace

int rowHeightInBand(const GridBand& band, int row, int height, double points,
                    const QString& carried) {
    if (band.textsGoOn) return height;
    std::size_t lines = 1;
    forEachText(band, row, carried,
                [&](int j, int spanEnd, const QString& whole, const GridSnapshotCell& cell) {
                    const auto [end, width] = placeOf(band, j, spanEnd);
                    if (runsPast(band, spanEnd, end, cell))
                        lines = std::max(
                            lines, WrappedLines(whole, PrintFont(points, false), width).size());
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
    forEachText(
        band, row, carried,
        [&](int j, int spanEnd, const QString& whole, const GridSnapshotCell& cell) {
            const auto [end, width] = placeOf(band, j, spanEnd);
            const int left = band.left(j) + kCellInset;
            if (!runsPast(band, spanEnd, end, cell)) {
                add(QRect(left, top, width, height), whole, cell);
            } else if (band.textsGoOn) {
                // The words that fit, the rest in the next band.
                QString shown;
                std::tie(shown, goesOn) = splitAtWidth(whole, PrintFont(points, false), width);
                add(QRect(left, top, width, height), shown, cell);
            } else {
                // Wrapped within the band, one line under the other.
                const std::vector<QString> lines =
                    WrappedLines(whole, PrintFont(points, false), width);
                const int lineHeight = height / static_cast<int>(lines.size());
                for (std::size_t k = 0; k < lines.size(); ++k)
                    add(QRect(left, top + static_cast<int>(k) * lineHeight, width, lineHeight),
                        lines[k].trimmed(), cell);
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
