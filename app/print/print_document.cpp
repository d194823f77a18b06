#include "print/print_document.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "common/colour.h"
#include "common/run_error.h"
#include "print/grid_snapshot.h"
#include "print/pdf_proposal.h"
#include "print/print_dialogs.h"
#include "print/printer_output.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {

namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kCellInset = 30;          // twips between a cell's edge and its text
constexpr int kTwipsPerGridPixel = 15;  // the grid's border widths are screen pixels at 96 dpi
const QColor kGridLine(192, 192, 192);
// Between the lines above a grid and its top line, so that no letter touches the line.
constexpr int kGapAboveGrid = 60;

// One column band: whole columns side by side, the grid's row labels first where the band
// repeats them.
struct ColumnBand {
    std::vector<int> columns;
    bool repeatsLabels = false;
};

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

// The column bands of a grid on pages `pageWidth` wide: whole columns that fit the page width,
// each band at least one column. Every band after the first starts with the row labels again
// where the grid has them and they leave room for another column. A band ends before a column
// whose text would run over its right edge, so that the text prints whole at the start of the
// next band; only a text too long for any band is cut.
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

// The grid as it prints on pages `pageWidth` wide, and the size of its texts: where its whole
// width fits at 75% of its size or more, scaled down to fit in one band, else at its own size.
struct FittedGrid {
    GridSnapshot grid;
    double points = kWorksheetPointSize;
};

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

// Columns of a grid side by side as one band of a page, from the page's left edge: runs of
// neighbouring columns, a repeated first column standing apart from the run after it.
class GridBand {
  public:
    GridBand(const GridSnapshot& grid, const ColumnBand& band)
        : grid(grid),
          columns(band.columns),
          repeatsLabels(band.repeatsLabels),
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
    // A row has a text in the band's own columns (not only in its repeated row labels).
    bool ownText(int row) const {
        for (std::size_t k = repeatsLabels ? 1 : 0; k < columns.size(); ++k)
            if (!grid.cell(row, columns[k]).text.isEmpty()) return true;
        return false;
    }

    const GridSnapshot& grid;
    const std::vector<int> columns;
    const bool repeatsLabels;

  private:
    std::size_t place(int col) const { return place_[static_cast<std::size_t>(col)]; }
    std::vector<std::size_t> place_;
    std::vector<int> x_;
};

// A row's cell fills and light grid lines: the left edge of the band, every cell's bottom, and
// a right edge wherever no text runs on into the next cell.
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

// A row's texts, each over the cells it covers within the band, numbers at the right. Where
// the band repeats the row labels, a text of the label column that runs on over the cells
// after it is a caption of the first band, not a row label, and is left out there.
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

// The borders that the worksheet draws on a row's cells, in their widths and colours.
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

}  // namespace

QFont PrintFont(double points, bool bold, bool fixedPitch) {
    // The worksheet's type: its layouts were drawn for it.
    QFont font = WorksheetFont();
    if (fixedPitch) {
        // A report's columns line up only in a type whose letters are all one width.
        font = QFont(QStringLiteral("Liberation Mono"));
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                          QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kTwipsPerPoint))));
    font.setBold(bold);
    // Letters as they are: no ligature turns "fi" of "file" into one glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

std::vector<QString> WrappedLines(const QString& text, const QFont& font, int width) {
    if (text.isEmpty()) return {QString()};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

void PrintPages(QPrinter& printer, const std::vector<PrintPage>& pages, int first, int last) {
    PaintOnPrinter(printer, [&](QPainter& painter, QPagedPaintDevice& device) {
        const double scale = device.logicalDpiX() / 1440.0;
        for (int k = first; k <= last; ++k) {
            if (k > first && !device.newPage()) break;
            painter.save();
            painter.scale(scale, scale);
            PaintPage(painter, pages[static_cast<std::size_t>(k) - 1]);
            painter.restore();
        }
    });
}

void HoldMinimumMargins(QPrinter& printer) {
    constexpr double kMinimumMarginMm = 10;
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    printer.setPageMargins(
        QMarginsF(std::max(m.left(), kMinimumMarginMm), std::max(m.top(), kMinimumMarginMm),
                  std::max(m.right(), kMinimumMarginMm), std::max(m.bottom(), kMinimumMarginMm)),
        QPageLayout::Millimeter);
}

void PaintPage(QPainter& painter, const PrintPage& page) {
    for (const PrintItem& item : page.items) {
        switch (item.kind) {
            case PrintItem::Fill:
                painter.fillRect(item.rect, item.colour);
                break;
            case PrintItem::Line: {
                QPen pen(item.colour);
                pen.setWidth(item.width);
                painter.setPen(pen);
                painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
                break;
            }
            case PrintItem::Text:
                painter.save();
                painter.setClipRect(item.rect, Qt::IntersectClip);
                painter.setFont(PrintFont(item.points, item.bold, item.fixedPitch));
                painter.setPen(item.colour);
                painter.drawText(item.rect, item.align | Qt::AlignVCenter | Qt::TextSingleLine,
                                 item.text);
                painter.restore();
                break;
        }
    }
}

std::pair<int, int> PagesToPrint(double first, double last, int count) {
    const double f = std::max(1.0, std::nearbyint(std::clamp(first, -1e9, 1e9)));
    const double l = std::min(double(count), std::nearbyint(std::clamp(last, -1e9, 1e9)));
    return {static_cast<int>(f), static_cast<int>(l)};
}

PrintDocument::PrintDocument() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Until Page Set-up chooses others.
    HoldMinimumMargins(*printer_);
    paintSize_ = PaintSize();
}

PrintDocument::~PrintDocument() = default;

QSize PrintDocument::PaintSize() const {
    return printer_->pageLayout().paintRectPoints().size() * kTwipsPerPoint;
}

QSize PrintDocument::PaperSize() const {
    return printer_->pageLayout().fullRectPoints().size() * kTwipsPerPoint;
}

QPoint PrintDocument::PaintOffset() const {
    return printer_->pageLayout().paintRectPoints().topLeft() * kTwipsPerPoint;
}

int PrintDocument::lineHeight(double points) const {
    return static_cast<int>(std::ceil(QFontMetricsF(PrintFont(points, false)).lineSpacing()));
}

void PrintDocument::StartDoc() {
    pages_.clear();
    building_ = true;
    header_.clear();
    bold_ = false;
    align_ = Qt::AlignLeft;
    paintSize_ = PaintSize();
    previewPage_ = 1;
}

PrintPage& PrintDocument::currentPage() {
    if (pages_.empty()) newPage();
    return pages_.back();
}

// A new page; the header's room is kept at its top.
void PrintDocument::newPage() {
    pages_.emplace_back();
    y_ = header_.isEmpty() ? 0 : 2 * lineHeight(headerFontSize_);
}

// `height` does not fit under what the page holds already.
bool PrintDocument::needsNewPage(int height) {
    const PrintPage& page = currentPage();
    const int top = header_.isEmpty() ? 0 : 2 * lineHeight(headerFontSize_);
    return y_ + height > paintSize_.height() && (y_ > top || !page.items.empty());
}

// Starts a new page when `height` does not fit under what the page holds already.
void PrintDocument::ensureRoom(int height) {
    if (needsNewPage(height)) newPage();
}

void PrintDocument::Paragraph(const QString& text) {
    const QFont font = PrintFont(fontSize_, bold_);
    const int height = lineHeight(fontSize_);
    for (const QString& line : WrappedLines(text, font, paintSize_.width())) {
        ensureRoom(height);
        PrintItem item;
        item.rect = QRect(0, y_, paintSize_.width(), height);
        item.text = line;
        item.points = fontSize_;
        item.bold = bold_;
        item.align = align_;
        currentPage().items.push_back(std::move(item));
        y_ += height;
    }
}

void PrintDocument::RenderGrid(const GridSnapshot& grid) {
    if (grid.rowCount() == 0 || grid.colCount() == 0) return;
    const FittedGrid fit = fittedGrid(grid, paintSize_.width());
    const GridSnapshot& fitted = fit.grid;
    // A page that the grid starts is kept only when it holds something of the grid besides the
    // repeated row labels: a page of labels beside empty cells tells the reader nothing.
    bool keep = true;         // the current page is kept
    int endOfPageBefore = 0;  // where the page before the current one ended
    bool topLine = false;     // the current page has the frame's top line
    auto startPage = [&] {
        if (!keep) {
            pages_.pop_back();
            y_ = endOfPageBefore;
        }
        endOfPageBefore = y_;
        newPage();
        keep = false;
        topLine = false;
    };
    if (!currentPage().items.empty()) y_ += kGapAboveGrid;
    const std::vector<ColumnBand> bands = columnBands(fitted, paintSize_.width());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (b > 0) startPage();
        const GridBand band(fitted, bands[b]);
        for (int i = 0; i < grid.rowCount(); ++i) {
            const int h = fitted.rowHeights[static_cast<std::size_t>(i)];
            if (h <= 0) continue;
            if (needsNewPage(h)) startPage();
            keep = keep || band.ownText(i);
            std::vector<PrintItem>& items = currentPage().items;
            if (!topLine) {
                topLine = true;
                items.push_back(lineItem({0, y_}, {band.width(), y_}, kGridLine, 0));
            }
            addCellsAndGridLines(items, band, i, y_, h);
            addTexts(items, band, i, y_, h, fit.points);
            addBorders(items, band, i, y_, h);
            y_ += h;
        }
    }
    if (!keep) {
        pages_.pop_back();
        y_ = endOfPageBefore;
    }
}

void PrintDocument::EndDoc() {
    building_ = false;
    if (!header_.isEmpty()) {
        for (PrintPage& page : pages_) {
            PrintItem item;
            item.rect = QRect(0, 0, paintSize_.width(), lineHeight(headerFontSize_));
            item.text = header_;
            item.points = headerFontSize_;
            item.align = Qt::AlignHCenter;
            page.items.insert(page.items.begin(), std::move(item));
        }
    }
    previewPage_ = std::clamp(previewPage_, 1, std::max(1, PageCount()));
    emit changed();
}

bool PrintDocument::PrintDialog(int kind, QWidget* parent, const QString& proposedPdf) {
    return kind == 1 ? ShowPageSetupDialog(*printer_, parent)
                     : ShowPrintDialog(*printer_, parent, proposedPdf);
}

void PrintDocument::PrintDoc() {
    if (PageCount() == 0) return;
    printer_->setDocName(DocName);
    printer_->setPrintRange(QPrinter::AllPages);
    PrintPages(*printer_, pages_, 1, PageCount());
}

void PrintDocument::PrintDoc(bool dialog, double first, double last, QWidget* parent) {
    const auto [from, to] = PagesToPrint(first, last, PageCount());
    if ((dialog || !PrintsToQueue(*printer_)) &&
        !PrintDialog(0, parent, ProposedPdfOfPages(PdfFile, from, to)))
        return;
    if (from > to) return;
    printer_->setDocName(DocName);
    PrintPages(*printer_, pages_, from, to);
}

void PrintDocument::SetPreviewPage(int page) {
    page = std::clamp(page, 1, std::max(1, PageCount()));
    if (page == previewPage_) return;
    previewPage_ = page;
    emit changed();
}

void PrintDocument::SetPagesShown(int pages) {
    pages = std::max(1, pages);
    if (pages == pagesShown_) return;
    pagesShown_ = pages;
    emit changed();
}

void PrintDocument::SetZoomMode(int mode) {
    if (mode == zoomMode_) return;
    zoomMode_ = mode;
    emit changed();
}

void PrintDocument::SetZoom(double percent) {
    if (percent == zoom_ && zoomMode_ == kZoomPercent) return;
    zoom_ = percent;
    zoomMode_ = kZoomPercent;
    emit changed();
}

}  // namespace kalv::app
