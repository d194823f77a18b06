#include "print/print_document.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "common/run_error.h"
#include "common/twips.h"
#include "print/grid_bands.h"
#include "print/grid_snapshot.h"
#include "print/pdf_proposal.h"
#include "print/print_dialogs.h"
#include "print/printer_output.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {

namespace {

// Between the lines above a grid and its top line, so that no letter touches the line.
constexpr int kGapAboveGrid = 60;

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
        const double scale = device.logicalDpiX() / kTwipsPerInch;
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

void PrintDocument::RenderGrid(const GridSnapshot& grid, int linesAfter) {
    if (grid.rowCount() == 0 || grid.colCount() == 0) return;
    const FittedGrid fit = fittedGrid(grid, paintSize_.width());
    const GridSnapshot& fitted = fit.grid;
    std::vector<PlacedRow> rowsOnPage, rowsOnPageBefore;
    // A page that the grid starts is kept only when it holds something of the grid besides the
    // repeated row labels: a page of labels beside empty cells tells the reader nothing.
    bool keep = true;         // the current page is kept
    int endOfPageBefore = 0;  // where the page before the current one ended
    bool topLine = false;     // the current page has the frame's top line
    auto dropUnkeptPage = [&] {
        if (keep) return;
        pages_.pop_back();
        y_ = endOfPageBefore;
        rowsOnPage = std::move(rowsOnPageBefore);
    };
    auto startPage = [&] {
        dropUnkeptPage();
        endOfPageBefore = y_;
        rowsOnPageBefore = std::exchange(rowsOnPage, {});
        newPage();
        keep = false;
        topLine = false;
    };
    if (!currentPage().items.empty()) y_ += kGapAboveGrid;
    const std::vector<ColumnBand> bands = columnBands(fitted, paintSize_.width());
    // What a text that runs past a band's edge leaves for the next band, per row.
    std::vector<QString> carried(static_cast<std::size_t>(grid.rowCount()));
    // Draws row i of a band under what the page holds, with what an earlier band left of its
    // text; returns what goes on in the next band.
    auto drawRow = [&](const GridBand& band, int i, int h, const QString& goesOn) {
        std::vector<PrintItem>& items = currentPage().items;
        if (!topLine) {
            topLine = true;
            items.push_back(lineItem({0, y_}, {band.width(), y_}, kGridLine, 0));
        }
        addCellsAndGridLines(items, band, i, y_, h, !goesOn.isEmpty());
        QString left = addTexts(items, band, i, y_, h, fit.points, goesOn);
        addBorders(items, band, i, y_, h);
        y_ += h;
        return left;
    };
    // Row i's height in a band, with what an earlier band left of its text.
    auto heightOf = [&](const GridBand& band, int i, const QString& goesOn) {
        const int h = fitted.rowHeights[static_cast<std::size_t>(i)];
        return h <= 0 ? 0 : rowHeightInBand(band, i, h, fit.points, goesOn);
    };
    // What earlier bands left of each row's text, before each band drew the row.
    std::vector<std::vector<QString>> carriedInto(bands.size());
    // A table that goes on from the page before comes under its column headings, as the band's
    // first page printed them: with what earlier bands left of a heading that runs on into it.
    // Only the headings of those tables print again: the other cells of their rows stay blank.
    auto drawHeadings = [&](std::size_t b, int row) {
        const GridBand band(fitted, bands[b]);
        const std::vector<int> rows = continuedHeadings(band, row);
        if (rows.empty()) return;
        const GridSnapshot headingsOnly = continuedHeadingsOnly(band, row);
        const GridBand headings(headingsOnly,
                                ColumnBand{band.columns, band.repeated, band.goOnRoom});
        for (int heading : rows) {
            QString goesOn = carriedInto[b][static_cast<std::size_t>(heading)];
            const int origin = textCovering(headingsOnly, heading, band.firstOwn());
            if (origin < 0 || headingsOnly.cell(heading, origin).text != goesOn) goesOn.clear();
            if (const int hh = heightOf(headings, heading, goesOn); hh > 0)
                drawRow(headings, heading, hh, goesOn);
        }
    };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (b > 0) startPage();
        const GridBand band(fitted, bands[b]);
        carriedInto[b] = carried;
        const std::vector<QString>& carriedIn = carriedInto[b];
        for (int i = 0; i < grid.rowCount(); ++i) {
            QString& goesOn = carried[static_cast<std::size_t>(i)];
            const int h = heightOf(band, i, goesOn);
            if (h <= 0) continue;
            if (needsNewPage(h)) {
                // A table's heading rows above row i, and the rows of its group above it, go
                // over to the new page with it, whole, where the page keeps rows before them.
                const int headingsFrom = headingRowsStart(band, rowGroupStart(band, i));
                const auto first = std::ranges::find_if(
                    rowsOnPage, [&](const PlacedRow& r) { return r.row == headingsFrom; });
                if (headingsFrom < i && first != rowsOnPage.end() && first != rowsOnPage.begin()) {
                    currentPage().items.resize(first->firstItem);
                    y_ = first->top;
                    rowsOnPage.erase(first, rowsOnPage.end());
                    for (int r = headingsFrom; r < i; ++r)
                        carried[static_cast<std::size_t>(r)] =
                            carriedIn[static_cast<std::size_t>(r)];
                    startPage();
                    drawHeadings(b, headingsFrom);
                    i = headingsFrom - 1;
                    continue;
                }
                startPage();
                drawHeadings(b, i);
            }
            const bool holdsText = band.ownText(i) || !goesOn.isEmpty();
            keep = keep || holdsText;
            rowsOnPage.push_back({currentPage().items.size(), y_, holdsText, band.width(), i, b});
            goesOn = drawRow(band, i, h, goesOn);
        }
    }
    dropUnkeptPage();
    // The grid's last row goes over with the lines after it under the headings of its own band
    // (a band whose page held nothing was dropped: its rows are not the last).
    keepLinesAfterGrid(rowsOnPage, linesAfter, [&](const PlacedRow& row) {
        topLine = false;
        drawHeadings(row.band, row.row);
        return topLine;
    });
}

// Makes room for `lines` lines of the body font under the grid's last row, so that they never
// stand alone on a page: rows without a text at the end of the grid's last page are left out,
// and where that is not enough, the last row goes over to a new page with them, under the
// headings that `drawHeadings(row)` draws there (it tells whether it drew the frame's top line).
void PrintDocument::keepLinesAfterGrid(
    std::vector<PlacedRow>& rows, int lines,
    const std::function<bool(const PlacedRow& row)>& drawHeadings) {
    const int room = lines * lineHeight(fontSize_);
    if (lines <= 0 || rows.empty() || y_ + room <= paintSize_.height()) return;
    std::vector<PrintItem>& items = currentPage().items;
    auto takeLastRow = [&] {
        const PlacedRow row = rows.back();
        rows.pop_back();
        std::vector<PrintItem> taken(items.begin() + static_cast<std::ptrdiff_t>(row.firstItem),
                                     items.end());
        items.resize(row.firstItem);
        y_ = row.top;
        return std::pair(row, std::move(taken));
    };
    while (rows.size() > 1 && !rows.back().holdsText && y_ + room > paintSize_.height())
        takeLastRow();
    if (y_ + room <= paintSize_.height()) return;
    const int bottom = y_;
    auto [row, taken] = takeLastRow();
    newPage();
    if (!drawHeadings(row))
        currentPage().items.push_back(lineItem({0, y_}, {row.bandWidth, y_}, kGridLine, 0));
    const int dy = y_ - row.top;
    for (PrintItem& item : taken) {
        item.rect.translate(0, dy);
        currentPage().items.push_back(std::move(item));
    }
    y_ += bottom - row.top;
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
