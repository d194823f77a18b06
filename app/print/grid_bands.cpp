#include "print/grid_bands.h"

#include <algorithm>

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

}  // namespace

std::vector<ColumnBand> columnBands(const GridSnapshot& grid, int pageWidth) {
    const std::vector<int>& widths = grid.colWidths;
    const std::vector<int> reach = textReach(grid);
    std::vector<ColumnBand> bands;
    const int n = static_cast<int>(widths.size());
    auto width = [&](int j) { return static_cast<long long>(widths[static_cast<std::size_t>(j)]); };
    int start = 0;
    while (start < n) {
        ColumnBand band;
        long long used = 0;
        if (start > 0 && grid.HasRowLabels() && width(0) + width(start) <= pageWidth) {
            band.columns.push_back(0);
            band.repeatsLabels = true;
            used = width(0);
        }
        int end = start;
        used += width(start);
        while (end + 1 < n && used + width(end + 1) <= pageWidth) used += width(++end);
        if (end + 1 < n) {
            for (int j = start + 1; j <= end; ++j) {
                if (reach[static_cast<std::size_t>(j)] > end) {
                    end = j - 1;
                    break;
                }
            }
        }
        for (int j = start; j <= end; ++j) band.columns.push_back(j);
        bands.push_back(std::move(band));
        start = end + 1;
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
                          int height) {
    const int bottom = top + height;
    items.push_back(lineItem({0, top}, {0, bottom}, kGridLine, 0));
    int coveredTo = -1;  // a text runs over the columns up to here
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

void addTexts(std::vector<PrintItem>& items, const GridBand& band, int row, int top, int height,
              double points) {
    for (int j : band.columns) {
        const GridSnapshotCell& cell = band.grid.cell(row, j);
        if (cell.text.isEmpty()) continue;
        if (band.repeatsLabels && j == band.columns.front() && cell.spanEnd > j) continue;
        const int end = std::min(cell.spanEnd, band.runEnd(j));
        PrintItem text;
        text.rect = QRect(band.left(j) + kCellInset, top,
                          band.right(end) - band.left(j) - 2 * kCellInset, height);
        text.text = cell.text;
        text.points = points;
        text.align = cell.alignRight ? Qt::AlignRight : Qt::AlignLeft;
        text.colour = cell.fore == 0 ? QColor(Qt::black) : toQColor(cell.fore);
        items.push_back(std::move(text));
    }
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
