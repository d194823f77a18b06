// The print document: page header, paragraphs and grids laid out on pages (read back from the
// recorded pages), the grid snapshot, page ranges, and printing into a PDF file.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <set>

#include "common/run_error.h"
#include "print/grid_snapshot.h"
#include "print/print_document.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

// The texts of a page, in the order they were laid out.
QStringList textsOf(const PrintPage& page) {
    QStringList texts;
    for (const PrintItem& item : page.items)
        if (item.kind == PrintItem::Text) texts << item.text;
    return texts;
}

// A grid whose every cell holds "r,c".
void fillGrid(WorksheetModel& grid, int rows, int cols) {
    grid.SetRows(rows);
    grid.SetCols(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid.SetText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
}

class PrintDocumentTest : public ::testing::Test {
  protected:
    QApplication& app = application();  // before the document's printer
    PrintDocument vp;
};

TEST_F(PrintDocumentTest, HeaderOnEveryPageAndGridDownThenAcross) {
    WorksheetModel grid;
    fillGrid(grid, 120, 30);
    vp.StartDoc();
    vp.SetFontSize(8);
    vp.SetHeaderFontSize(12);
    vp.SetHeader(QStringLiteral("Selected application is LIFTB"));
    vp.Paragraph(QStringLiteral("From file: a.kvl"));
    vp.RenderGrid(SnapshotOf(grid));
    vp.Paragraph(QStringLiteral("the last line"));
    EXPECT_EQ(vp.PageCount(), 0) << "no pages before the document ends";
    vp.EndDoc();

    const auto& pages = vp.Pages();
    ASSERT_GE(vp.PageCount(), 4);
    const QSize paint = vp.PaintSize();
    int columnsPerBand = 0;
    while ((columnsPerBand + 1) * WorksheetModel::kDefaultColWidth <= paint.width())
        ++columnsPerBand;
    std::set<QString> seen;
    int bandOfPreviousPage = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QStringList texts = textsOf(pages[p]);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.front(), "Selected application is LIFTB") << "page " << p + 1;
        std::set<int> columns;  // besides the first, which every band repeats
        for (const PrintItem& item : pages[p].items) {
            // Nothing runs over the page's bottom: no row is split.
            EXPECT_LE(item.rect.bottom(), paint.height()) << "page " << p + 1;
            if (item.kind != PrintItem::Text || !item.text.contains(u',')) continue;
            const int col = item.text.section(u',', 1).toInt();
            if (col > 0) columns.insert(col);
            seen.insert(item.text);
        }
        if (columns.empty()) continue;
        // Every cell on a page is of one band of whole columns, as many as fit beside the
        // first column after the first band.
        const int band = *columns.begin();
        EXPECT_EQ(*columns.rbegin() - band + 1, static_cast<int>(columns.size()));
        EXPECT_LE(static_cast<int>(columns.size()), columnsPerBand);
        // Down, then across: the bands never go back.
        EXPECT_GE(band, bandOfPreviousPage);
        bandOfPreviousPage = band;
    }
    EXPECT_EQ(seen.size(), 120u * 30u) << "every cell printed once";
    EXPECT_EQ(textsOf(pages.front())[1], "From file: a.kvl");
    EXPECT_EQ(textsOf(pages.back()).back(), "the last line");
}

TEST_F(PrintDocumentTest, SnapshotHoldsShownCellsAsTheGridShowsThem) {
    WorksheetModel grid;
    grid.SetRows(4);
    grid.SetCols(4);
    grid.SetColFormat(1, QStringLiteral("0.00"));
    grid.SetText(0, 0, QStringLiteral("a long label that spills"));
    grid.SetNumber(1, 1, 2.5);
    grid.SetText(2, 0, QStringLiteral("hidden row"));
    grid.SetRowHidden(2, true);
    grid.SetColHidden(2, true);
    grid.SetCellBackColor(3, 3, RGB(230, 230, 200));
    grid.Select(1, 1, 3, 3);  // the selection is not printed

    const GridSnapshot s = SnapshotOf(grid);
    EXPECT_EQ(s.rows, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(s.cols, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(s.cell(0, 0).text, "a long label that spills");
    EXPECT_EQ(s.cell(0, 0).spanEnd, 2) << "the label spills over the empty shown columns";
    EXPECT_EQ(s.cell(1, 1).text, "2.50");
    EXPECT_TRUE(s.cell(1, 1).alignRight);
    EXPECT_FALSE(s.cell(0, 0).alignRight);
    EXPECT_EQ(s.cell(2, 2).back, RGB(230, 230, 200));
    EXPECT_EQ(s.cell(1, 2).back, 0);
}

TEST(PagesToPrint, WholePagesWithinTheDocument) {
    struct Case {
        double first, last;
        int count;
        std::pair<int, int> pages;
    };
    const Case cases[] = {
        {2, 3, 5, {2, 3}},
        {2.5, 3.5, 10, {2, 4}},
        {1.5, 1.5, 10, {2, 2}},
        {0, 12, 10, {1, 10}},
        {-4, 2, 10, {1, 2}},
        {11, 12, 10, {11, 10}},
        {1e300, 1e300, 3, {1000000000, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PagesToPrint(c.first, c.last, c.count), c.pages) << c.first << " " << c.last;
    }
}

TEST_F(PrintDocumentTest, PrintsAPageRangeIntoAPdf) {
    PdfDialogs dialogs;
    pagedDocument(vp, 3);
    ASSERT_GE(vp.PageCount(), 3);
    vp.DocName = kPrintDocumentName;
    vp.PrintDoc(true, 2, 3);
    EXPECT_EQ(dialogs.printerDialogs, 1);
    EXPECT_EQ(pdfPages(dialogs.pdf), 2);
    EXPECT_EQ(pdfInfo(dialogs.pdf, QStringLiteral("Title")), "KALVENO 4.3 worksheet");
    const QStringList pageTexts = pdfText(dialogs.pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), 2);
    EXPECT_TRUE(pageTexts[0].contains("Header text"));
    EXPECT_TRUE(pageTexts[0].contains("Body of page 2"));
    EXPECT_TRUE(pageTexts[1].contains("Header text"));
    EXPECT_FALSE(pdfText(dialogs.pdf).contains("Body of page 1"));
}

// Only a printer queue is printed on without the dialog. Qt's printer without a file, and a
// printer that prints into a file, ask first each time, so that a file printed earlier is
// never replaced unasked.
TEST_F(PrintDocumentTest, APrinterThatPrintsNowhereOrIntoAFileAsksFirst) {
    PdfDialogs dialogs;
    pagedDocument(vp, 2);
    dialogs.cancel = true;
    vp.PrintDoc(false, 1, 1);  // Qt's printer without a file
    EXPECT_EQ(dialogs.printerDialogs, 1);
    EXPECT_FALSE(dialogs.printed());
    dialogs.cancel = false;
    vp.PrintDoc(false, 1, 1);
    EXPECT_EQ(dialogs.printerDialogs, 2);
    EXPECT_EQ(pdfPages(dialogs.pdf), 1);

    // The printer now holds that file: the dialog comes again, and Cancel leaves the file.
    const QString first = dialogs.pdf;
    dialogs.cancel = true;
    vp.PrintDoc(false, 2, 2);
    EXPECT_EQ(dialogs.printerDialogs, 3);
    EXPECT_TRUE(pdfText(first).contains("Body of page 1"));
    EXPECT_FALSE(pdfText(first).contains("Body of page 2"));
    dialogs.cancel = false;
    dialogs.pdf = QString::fromStdString(dialogs.dir.file("second.pdf"));
    vp.PrintDoc(false, 2, 2);
    EXPECT_EQ(dialogs.printerDialogs, 4);
    EXPECT_TRUE(pdfText(first).contains("Body of page 1"));
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("Body of page 2"));
}

// A PDF file that cannot be made is named with the system's reason.
TEST_F(PrintDocumentTest, AFileThatCannotBeMadeIsAnErrorNamingIt) {
    pagedDocument(vp, 1);
    vp.Printer().setOutputFormat(QPrinter::PdfFormat);
    vp.Printer().setOutputFileName(QStringLiteral("/nonexistent-folder/out.pdf"));
    try {
        vp.PrintDoc();
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), err::PathNotFound);
        EXPECT_EQ(e.description().toStdString(),
                  "The printout could not be written to \"/nonexistent-folder/out.pdf\": No such "
                  "file or directory.");
    }
}

}  // namespace
}  // namespace kalv::app
