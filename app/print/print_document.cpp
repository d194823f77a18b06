#include "print/print_document.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "common/colour.h"
#include "common/run_error.h"
#include "print/grid_snapshot.h"
#include "print/print_dialogs.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {

namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kCellInset = 30;          // twips between a cell's edge and its text
constexpr int kTwipsPerGridPixel = 15;  // the grid's border widths are screen pixels at 96 dpi
const QColor kGridLine(192, 192, 192);

// Fonts of the document: the worksheet's type (its layouts were drawn for it), sizes as pixel
// sizes in twips, so that a font measures and draws the same on every device whose painter
// works in twips.
QFont printFont(double points, bool bold) {
    QFont font = WorksheetFont();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kTwipsPerPoint))));
    font.setBold(bold);
    // Letters as they are: no ligature turns "fi" of "file" into one glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The lines of a paragraph wrapped at a width.
std::vector<QString> wrappedLines(const QString& text, const QFont& font, int width) {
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

// Bands of whole columns that fit the page width, each at least one column.
std::vector<std::pair<int, int>> columnBands(const std::vector<int>& widths, int pageWidth) {
    std::vector<std::pair<int, int>> bands;
    const int n = static_cast<int>(widths.size());
    int start = 0;
    while (start < n) {
        int end = start;
        long long used = widths[static_cast<std::size_t>(start)];
        while (end + 1 < n && used + widths[static_cast<std::size_t>(end) + 1] <= pageWidth)
            used += widths[static_cast<std::size_t>(++end)];
        bands.emplace_back(start, end);
        start = end + 1;
    }
    return bands;
}

PrintItem lineItem(QPoint from, QPoint to, const QColor& colour, int width) {
    PrintItem item;
    item.kind = PrintItem::Line;
    item.rect = QRect(from, to);
    item.colour = colour;
    item.width = width;
    return item;
}

// The columns first to last of a grid as one band of a page, from the page's left edge.
class GridBand {
  public:
    GridBand(const GridSnapshot& grid, int first, int last)
        : grid(grid), first(first), last(last), x_(static_cast<std::size_t>(last - first + 2)) {
        for (int j = first; j <= last; ++j)
            x_[index(j) + 1] = x_[index(j)] + grid.colWidths[static_cast<std::size_t>(j)];
    }
    int left(int col) const { return x_[index(col)]; }
    int right(int col) const { return x_[index(col) + 1]; }
    int width() const { return x_.back(); }

    const GridSnapshot& grid;
    const int first, last;

  private:
    std::size_t index(int col) const { return static_cast<std::size_t>(col - first); }
    std::vector<int> x_;
};

// A row's cell fills and light grid lines: the left edge of the band, every cell's bottom, and
// a right edge wherever no text runs on into the next cell.
void addCellsAndGridLines(std::vector<PrintItem>& items, const GridBand& band, int row, int top,
                          int height) {
    const int bottom = top + height;
    items.push_back(lineItem({0, top}, {0, bottom}, kGridLine, 0));
    int coveredTo = band.first - 1;  // a text runs over the columns up to here
    for (int j = band.first; j <= band.last; ++j) {
        const GridSnapshotCell& cell = band.grid.cell(row, j);
        if (cell.back != 0) {
            PrintItem fill;
            fill.kind = PrintItem::Fill;
            fill.rect = QRect(band.left(j), top, band.right(j) - band.left(j), height);
            fill.colour = toQColor(cell.back);
            items.push_back(std::move(fill));
        }
        if (!cell.text.isEmpty()) coveredTo = std::max(coveredTo, cell.spanEnd);
        if (j >= coveredTo)
            items.push_back(lineItem({band.right(j), top}, {band.right(j), bottom}, kGridLine, 0));
        items.push_back(lineItem({band.left(j), bottom}, {band.right(j), bottom}, kGridLine, 0));
    }
}

// A row's texts, each over the cells it covers within the band, numbers at the right.
void addTexts(std::vector<PrintItem>& items, const GridBand& band, int row, int top, int height,
              double points) {
    for (int j = band.first; j <= band.last; ++j) {
        const GridSnapshotCell& cell = band.grid.cell(row, j);
        if (cell.text.isEmpty()) continue;
        const int end = std::min(cell.spanEnd, band.last);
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
    for (int j = band.first; j <= band.last; ++j) {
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

void printPages(QPrinter& printer, const std::vector<PrintPage>& pages, int first, int last) {
    QPainter painter;
    if (!painter.begin(&printer)) throw RunError(482, QStringLiteral("Printer error"));
    const double scale = printer.resolution() / 1440.0;
    for (int k = first; k <= last; ++k) {
        if (k > first && !printer.newPage()) break;
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, pages[static_cast<std::size_t>(k) - 1]);
        painter.restore();
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error)
        throw RunError(482, QStringLiteral("Printer error"));
}

}  // namespace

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
                painter.setFont(printFont(item.points, item.bold));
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

PrintDocument::PrintDocument()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), paintSize_(PaintSize()) {}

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
    return static_cast<int>(std::ceil(QFontMetricsF(printFont(points, false)).lineSpacing()));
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

// Starts a new page when `height` does not fit under what the page holds already.
void PrintDocument::ensureRoom(int height) {
    PrintPage& page = currentPage();
    const int top = header_.isEmpty() ? 0 : 2 * lineHeight(headerFontSize_);
    if (y_ + height > paintSize_.height() && (y_ > top || !page.items.empty())) newPage();
}

void PrintDocument::Paragraph(const QString& text) {
    const QFont font = printFont(fontSize_, bold_);
    const int height = lineHeight(fontSize_);
    for (const QString& line : wrappedLines(text, font, paintSize_.width())) {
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
    const auto bands = columnBands(grid.colWidths, paintSize_.width());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (b > 0) newPage();
        const GridBand band(grid, bands[b].first, bands[b].second);
        std::size_t pageOfTopLine = 0;  // the page whose frame has its top line
        for (int i = 0; i < grid.rowCount(); ++i) {
            const int h = grid.rowHeights[static_cast<std::size_t>(i)];
            if (h <= 0) continue;
            ensureRoom(h);
            std::vector<PrintItem>& items = currentPage().items;
            if (pageOfTopLine != pages_.size()) {
                pageOfTopLine = pages_.size();
                items.push_back(lineItem({0, y_}, {band.width(), y_}, kGridLine, 0));
            }
            addCellsAndGridLines(items, band, i, y_, h);
            addTexts(items, band, i, y_, h, kWorksheetPointSize);
            addBorders(items, band, i, y_, h);
            y_ += h;
        }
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

bool PrintDocument::PrintDialog(int kind, QWidget* parent) {
    return kind == 1 ? ShowPageSetupDialog(*printer_, parent) : ShowPrintDialog(*printer_, parent);
}

void PrintDocument::PrintDoc() {
    if (PageCount() == 0) return;
    printer_->setDocName(DocName);
    printer_->setPrintRange(QPrinter::AllPages);
    printPages(*printer_, pages_, 1, PageCount());
}

void PrintDocument::PrintDoc(bool dialog, double first, double last, QWidget* parent) {
    if ((dialog || !HasDestination(*printer_)) && !PrintDialog(0, parent)) return;
    const auto [from, to] = PagesToPrint(first, last, PageCount());
    if (from > to) return;
    printer_->setDocName(DocName);
    printPages(*printer_, pages_, from, to);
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
