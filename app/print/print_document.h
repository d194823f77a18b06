// The program's one print document: pages laid out from a page header, paragraphs and grids,
// kept as lists of drawing items in twips so that the same pages print on any printer, go into
// a PDF file, show in the preview at any zoom, or are read back by tests. It also holds the
// program's printer with its page set-up, and the preview's page and zoom.
//
// Layout: the header (header font size, centred) stands at the top of every page with a blank
// line under it; paragraphs (body font size) run down the page, wrapped at its width; a grid
// is cut into bands of whole columns as wide as the page and each band into pages of whole
// rows. The bands go down, then across: every row of the first columns, then every row of the
// next columns, each band starting on a new page and repeating at its left the label columns of
// the tables it goes on with, beside the rows they label only; a page that goes on with a table
// repeats the table's column headings at its top. A table stays on the page of its own labels
// where the page is wide enough; a text that would run over a band's edge starts the next band,
// or, where that would part a table from its labels, goes on there when the next band starts
// outside every table's columns and wraps within its own band when it does not; a page that
// would hold nothing of the grid but repeated labels is left out. A grid that fits the
// page width at 75% of its size or more is printed that much smaller in one band instead. A
// column wider than the page is clipped.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kalv::app {

struct GridSnapshot;

// The name of every print job of the program, as the printer queue (and a PDF's title) shows it.
inline const QString kPrintDocumentName = QStringLiteral("KALVENO 4.3 worksheet");
// The source line at the end of every printout.
inline const QString kSourceCitation = QStringLiteral(
    "Source: KALVENO for Linux, Version 4.3, software package for mortality "
    "measurement, 2013.");

// One thing drawn on a page. Coordinates are twips from the top-left corner of the page's
// printable area.
struct PrintItem {
    enum Kind { Text, Fill, Line };
    Kind kind = Text;
    QRect rect;         // Text: the box of the text; Fill: the filled box; Line: from the
                        // top-left to the bottom-right corner
    QString text;       // Text only
    double points = 8;  // Text: the font size
    bool bold = false;
    bool fixedPitch = false;    // Text: the fixed-pitch type instead of the worksheet's
    int align = Qt::AlignLeft;  // Text: Qt alignment flags within the box
    QColor colour = Qt::black;
    int width = 0;  // Line: pen width in twips (0 the thinnest line)
};

struct PrintPage {
    std::vector<PrintItem> items;
};

// Draws a page on a painter whose coordinates are twips of the printable area.
void PaintPage(QPainter& painter, const PrintPage& page);

// The type of a printed text at a size: the worksheet's, or a fixed-pitch one. Its size is a
// pixel size in twips, so that it measures and draws the same on every device whose painter
// works in twips.
QFont PrintFont(double points, bool bold, bool fixedPitch = false);

// The lines of a paragraph wrapped at a width in twips, at word boundaries where it can;
// an empty text is one empty line.
std::vector<QString> WrappedLines(const QString& text, const QFont& font, int width);

// Prints the pages first to last (counted from 1) on a printer, or into the file it prints
// into, whole or not at all (PaintOnPrinter); a failure is a RunError.
void PrintPages(QPrinter& printer, const std::vector<PrintPage>& pages, int first, int last);

// The margins of a printer whose page layout nobody has chosen: at least 10 mm on every side,
// inside what printers can print, so the edges of a page reach the paper.
void HoldMinimumMargins(QPrinter& printer);

// Zoom modes of the preview.
enum ZoomModes : int {
    kZoomThumbnail = 1,
    kZoomTwoPages = 2,
    kZoomWholePage = 3,
    kZoomPageWidth = 4,
    kZoomPercent = 0
};

class PrintDocument : public QObject {
    Q_OBJECT
  public:
    PrintDocument();
    ~PrintDocument() override;

    // The program's printer: its destination and page set-up apply to every document.
    QPrinter& Printer() { return *printer_; }
    // The printable area and the whole page of the printer's page layout, in twips.
    QSize PaintSize() const;
    QSize PaperSize() const;
    QPoint PaintOffset() const;

    // --- building -------------------------------------------------------------------------
    // Discards the document before and starts an empty one.
    void StartDoc();
    void SetFontSize(double points) { fontSize_ = points; }
    double FontSize() const { return fontSize_; }
    void SetHeaderFontSize(double points) { headerFontSize_ = points; }
    void SetFontBold(bool bold) { bold_ = bold; }
    // Qt::AlignLeft or Qt::AlignHCenter for the paragraphs that follow.
    void SetTextAlign(int align) { align_ = align; }
    // A text repeated at the top of every page.
    void SetHeader(const QString& header) { header_ = header; }
    // A paragraph in the current font, wrapped at the page width; an empty text is a blank line.
    void Paragraph(const QString& text);
    // The grid, with room kept under its last row for `linesAfter` lines of the body font.
    void RenderGrid(const GridSnapshot& grid, int linesAfter = 0);
    // Ends the document: the page count is fixed and the preview told.
    void EndDoc();

    // --- the ended document ----------------------------------------------------------------
    int PageCount() const { return building_ ? 0 : static_cast<int>(pages_.size()); }
    const std::vector<PrintPage>& Pages() const { return pages_; }
    QString DocName;
    // The file that the printer dialog proposes for the whole document (pdf_proposal.h); a
    // range of its pages is proposed with the range in the name.
    QString PdfFile;

    // The dialogs on the program's printer: 0 the printer dialog, proposing `proposedPdf`, 1 the
    // page set-up dialog. True when confirmed.
    bool PrintDialog(int kind, QWidget* parent = nullptr, const QString& proposedPdf = {});
    // Prints every page.
    void PrintDoc();
    // Prints the pages first to last: page numbers are made whole (halves to even) and held
    // within the document. With `dialog` the printer dialog comes first; without it, only a
    // printer queue is printed on at once: a print into a file (or nowhere) gets the dialog
    // all the same, proposing PdfFile with the range. Cancel prints nothing.
    void PrintDoc(bool dialog, double first, double last, QWidget* parent = nullptr);

    // --- preview ---------------------------------------------------------------------------
    int PreviewPage() const { return previewPage_; }
    void SetPreviewPage(int page);
    int PagesShown() const { return pagesShown_; }
    void SetPagesShown(int pages);
    int ZoomMode() const { return zoomMode_; }
    void SetZoomMode(int mode);
    double Zoom() const { return zoom_; }
    // Percent; the zoom mode becomes kZoomPercent.
    void SetZoom(double percent);

  signals:
    // The page count, the previewed page, the pages shown, the zoom mode or the zoom changed.
    void changed();

  private:
    // A grid row on a page: where its items start, its top, whether it holds a text, the
    // width of its band, its row in the grid and its band among the grid's bands.
    struct PlacedRow {
        std::size_t firstItem;
        int top;
        bool holdsText;
        int bandWidth;
        int row;
        std::size_t band;
    };
    void keepLinesAfterGrid(std::vector<PlacedRow>& rows, int lines,
                            const std::function<bool(const PlacedRow& row)>& drawHeadings);
    PrintPage& currentPage();
    void newPage();
    bool needsNewPage(int height);
    void ensureRoom(int height);
    int lineHeight(double points) const;

    std::unique_ptr<QPrinter> printer_;
    std::vector<PrintPage> pages_;
    bool building_ = false;
    int y_ = 0;  // where the next item goes on the current page
    double fontSize_ = 10;
    double headerFontSize_ = 12;
    bool bold_ = false;
    int align_ = Qt::AlignLeft;
    QString header_;
    QSize paintSize_;

    int previewPage_ = 1;
    int pagesShown_ = 1;
    int zoomMode_ = kZoomPercent;
    double zoom_ = 100;
};

// The page range that a request from first to last prints of a document of `count` pages:
// whole numbers (halves to even), held within 1 to count; empty (first > last) when nothing
// is left.
std::pair<int, int> PagesToPrint(double first, double last, int count);

}  // namespace kalv::app
