// The worksheet print commands on worksheets laid out by their templates, printed into PDF
// files and read back: what each command prints, and the worksheet left as it was.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "applications/catalogue.h"
#include "common/message_box.h"
#include "print/frm_print_preview.h"
#include "print/frm_select_pages.h"
#include "print/print_area.h"
#include "print/worksheet_printing.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

// Application codes passed to BuildWorksheetWithoutWindow; the same code indexes
// globals().PrintAreaTable, as the first test shows.
constexpr int kBENHR = 1, kLIFTB = 10, kPROJCT = 14, kTIMSER = 20;
// The shading colour that cell (1, 0) of a LIFTB worksheet must still hold after printing, and the
// pixel colour looked for on the printed page when shading is kept.
constexpr Colour kProtected = RGB(230, 230, 200);

// What the commands must leave as it was.
struct SheetState {
    std::vector<Colour> colours;
    std::vector<bool> hidden;
    int topRow = 0, leftCol = 0;
    bool operator==(const SheetState&) const = default;
};

// Colours are pushed row by row, and each row's hidden flag comes just before that row's colours.
// Column hidden flags follow after all rows. Two states are therefore equal only when every cell
// colour, every row and column flag, and the scroll corner all match.
SheetState stateOf(const WorksheetModel& grid) {
    SheetState s;
    for (int r = 0; r < grid.Rows(); ++r) {
        s.hidden.push_back(grid.RowHidden(r));
        for (int c = 0; c < grid.Cols(); ++c) s.colours.push_back(grid.CellBackColor(r, c));
    }
    for (int c = 0; c < grid.Cols(); ++c) s.hidden.push_back(grid.ColHidden(c));
    s.topRow = grid.TopRow();
    s.leftCol = grid.LeftCol();
    return s;
}

class WorksheetPrinting : public PrintingProgram {
  protected:
    // Comment index 3 is the one markedLiftb selects, so a printout of that worksheet must carry
    // this text after "Comments:".
    void SetUp() override {
        PrintingProgram::SetUp();
        globals().CommentTexts[3] = QStringLiteral("a comment of mine");
    }

    // A LIFTB worksheet with marker texts in and around its print area (rows 1 to 36,
    // columns 0 to 12), scrolled away from its corner.
    std::unique_ptr<Worksheet> markedLiftb() {
        // Each marker sits just inside or just outside the LIFTB area of rows 1 to 36 and columns
        // 0 to 12. ROWZERO is in row 0, above the area. ROWBELOW is in row 37 and COLRIGHT in
        // column 13, both beyond it. LASTCELL is in its bottom-right cell. Which markers appear in
        // a PDF shows exactly what was printed.
        auto ws = BuildWorksheetWithoutWindow(kLIFTB);
        ws->FormCommentIndex = 3;
        ws->lblInputString.Set(QStringLiteral("/data/liftb.kvl"));
        ws->lblFileDate.Set(QStringLiteral("12 December 2026"));
        ws->SS.SetText(0, 4, QStringLiteral("ROWZERO"));
        ws->SS.SetText(37, 4, QStringLiteral("ROWBELOW"));
        ws->SS.SetText(20, 13, QStringLiteral("COLRIGHT"));
        ws->SS.SetText(36, 12, QStringLiteral("LASTCELL"));
        ws->SS.SetNumber(20, 2, 0.1234567);  // a column of five decimals
        // The scroll position and the current cell at (5, 3) differ from the grid's corner, so a
        // command that moves the view and fails to put it back shows up in stateOf or in Row() and
        // Col().
        ws->SS.SetClientSize(3000, 2000);
        ws->SS.SetTopRow(7);
        ws->SS.SetLeftCol(2);
        ws->SS.Select(5, 3);
        return ws;
    }

    PdfDialogs dialogs;
    RecordedMessageBoxes boxes;
};

TEST_F(WorksheetPrinting, PrintAreaTableHoldsARectangleInsideEveryTemplate) {
    // Entries 1 to 4 of each table row are top row, left column, bottom row and right column, in
    // the order CellRange takes them. Every template must start at row 1 and column 0 and end
    // inside its grid.
    for (int code = 1; code <= 20; ++code) {
        const auto& e = globals().PrintAreaTable[static_cast<std::size_t>(code)];
        EXPECT_EQ(e[1], 1) << code;
        EXPECT_EQ(e[2], 0) << code;
        auto ws = BuildWorksheetWithoutWindow(code);
        ASSERT_NE(ws, nullptr) << code;
        EXPECT_LT(e[3], ws->SS.Rows()) << ApplicationShortName(code).toStdString();
        EXPECT_LT(e[4], ws->SS.Cols()) << ApplicationShortName(code).toStdString();
        const CellRange area = PrintArea(*ws);
        EXPECT_EQ(area, (CellRange{e[1], e[2], e[3], e[4]})) << code;
    }
    const auto& t = globals().PrintAreaTable;
    EXPECT_EQ(t[10], (std::array<std::int16_t, 5>{0, 1, 0, 36, 12}));   // LIFTB
    EXPECT_EQ(t[14], (std::array<std::int16_t, 5>{0, 1, 0, 114, 38}));  // PROJCT
    EXPECT_EQ(t[18], (std::array<std::int16_t, 5>{0, 1, 0, 51, 46}));   // QFIVE
    EXPECT_EQ(t[19], (std::array<std::int16_t, 5>{0, 1, 0, 36, 18}));   // CORMOR
}

// TIMSER's last printed row is one above StartLowerGrid, but never past the grid's last row. For
// example, 507 gives 506. With 120 and only 60 rows, it gives 59.
TEST_F(WorksheetPrinting, TimserAreaFollowsItsDataPoints) {
    auto ws = BuildWorksheetWithoutWindow(kTIMSER);
    EXPECT_EQ(PrintArea(*ws), (CellRange{1, 0, 106, 40}));
    ws->StartLowerGrid = 507;  // 500 data points
    ws->SS.SetRows(520);
    EXPECT_EQ(PrintArea(*ws), (CellRange{1, 0, 506, 40}));
    ws->StartLowerGrid = 120;
    ws->SS.SetRows(60);  // rows the grid lacks are absent
    EXPECT_EQ(PrintArea(*ws), (CellRange{1, 0, 59, 40}));
}

TEST_F(WorksheetPrinting, PrintWorksheetPrintsThePrintAreaAndLeavesTheWorksheet) {
    auto ws = markedLiftb();
    const SheetState before = stateOf(ws->SS);
    PrintWorksheetOf(*ws);
    ASSERT_TRUE(dialogs.printed());
    EXPECT_EQ(dialogs.printerDialogs, 1);
    EXPECT_TRUE(boxes.shown.empty());
    const QString text = pdfText(dialogs.pdf);
    // Form feeds separate the pages of the extracted text. Comparing the count of non-empty pages
    // with the PDF's page count makes sure the caption check below covers every page.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pdfPages(dialogs.pdf), pages.size());
    for (const QString& page : pages)
        EXPECT_TRUE(page.simplified().contains(ws->Caption.Get().simplified()))
            << page.toStdString();
    EXPECT_TRUE(text.contains("From file: /data/liftb.kvl"));
    EXPECT_TRUE(text.contains("Date: 12 December 2026"));
    EXPECT_TRUE(text.contains("Comments: a comment of mine"));
    EXPECT_TRUE(text.contains("LASTCELL"));
    // 0.1234567 in a column with five decimals must appear rounded as 0.12346, not as the raw
    // value.
    EXPECT_TRUE(text.contains("0.12346")) << "in the column's format";
    EXPECT_TRUE(text.contains("Source: KALVENO for Linux, Version 4.3"));
    for (const char* outside : {"ROWZERO", "ROWBELOW", "COLRIGHT"})
        EXPECT_FALSE(text.contains(outside)) << outside;
    EXPECT_EQ(pdfInfo(dialogs.pdf, QStringLiteral("Title")), "KALVENO 4.3 worksheet");

    // Printing restores colours, hidden flags and scroll position, but leaves the current cell at
    // (0, 0) rather than at the (5, 3) set by markedLiftb.
    EXPECT_EQ(stateOf(ws->SS), before);
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 0);
}

// The comment line stands clear of the grid's top line: at least 2 points between the bottom
// of its letters (their descent) and the first thing drawn below it, read from the page at 144
// dots per inch across the grid's width.
TEST_F(WorksheetPrinting, TheCommentLineStandsClearOfTheGrid) {
    auto ws = markedLiftb();
    // With only the word on its line, no other text's descent can be taken for the gap.
    ws->FormCommentIndex = 0;  // "Comments:" alone: nothing else on its line
    PrintWorksheetOf(*ws);
    const std::vector<PdfWord> words = pdfWords(dialogs.pdf);
    const auto comments = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
        return w.text == QStringLiteral("Comments:");
    });
    ASSERT_NE(comments, words.end());
    // The page is rendered at 144 dpi, so one point is 2 pixels. Starting one pixel below the
    // word's box, each column is scanned down to the first non-white pixel. For example, with a
    // box bottom at 100 pt the scan starts at pixel 201. A first ink pixel at 206 is 103 pt, a gap
    // of 3 points, which passes.
    const QImage page = pdfPageImage(dialogs.pdf, 1, dialogs.pdf + QStringLiteral("-1"), 144);
    const double scale = 144.0 / 72;
    // Besides the word's own centre, the gap is checked at 200 and 400 points, further across the
    // grid's top line.
    for (const double x : {comments->box.center().x(), 200.0, 400.0}) {
        int y = static_cast<int>(comments->box.bottom() * scale) + 1;
        while (y < page.height() && page.pixelColor(static_cast<int>(x * scale), y) == Qt::white)
            ++y;
        EXPECT_GE(y / scale - comments->box.bottom(), 2) << "at " << x << " points";
    }
}

TEST_F(WorksheetPrinting, AnEmptyCommentPrintsTheWordAlone) {
    auto ws = markedLiftb();
    ws->FormCommentIndex = 4;
    PrintWorksheetOf(*ws);
    // Only spaces may follow "Comments:" before the line ends.
    EXPECT_TRUE(pdfText(dialogs.pdf).contains(QRegularExpression("Comments: *\n")));
}

TEST_F(WorksheetPrinting, CancelPrintsNothingAndPutsTheViewBack) {
    auto ws = markedLiftb();
    const SheetState before = stateOf(ws->SS);
    // Cancelling in the printer dialog applies to both commands. That gives two dialogs, no PDF,
    // no message box, and the view restored each time.
    dialogs.cancel = true;
    PrintWorksheetOf(*ws);
    PrintSelectionOf(*ws);
    EXPECT_EQ(dialogs.printerDialogs, 2);
    EXPECT_FALSE(dialogs.printed());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(stateOf(ws->SS), before);
}

TEST_F(WorksheetPrinting, AFailingPrinterIsReportedAndTheWorksheetLeftAsItWas) {
    auto ws = markedLiftb();
    // Stripping shading is turned on so that the failure happens while colours are stripped, and
    // they must still come back.
    globals().PrintWithoutShading = 1;
    const SheetState before = stateOf(ws->SS);
    // unwritable points the printer at a folder that does not exist. The error box must report it
    // with error number 76 and the message parts joined by CR-LF.
    dialogs.unwritable = true;
    PrintWorksheetOf(*ws);
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{"Error handler was activated while printing,\r\nerror number "
                                   "is 76 and error message is:\r\nThe printout could not be "
                                   "written to \"/nonexistent-folder/out.pdf\": No such file or "
                                   "directory."});
    EXPECT_EQ(stateOf(ws->SS), before);
}

TEST_F(WorksheetPrinting, StrippedColoursComeBackWhateverFails) {
    auto ws = markedLiftb();
    ws->SS.SetCellBackColor(0, 4, RGB(1, 2, 3));
    const SheetState before = stateOf(ws->SS);
    try {
        // Both guards restore the grid in their destructors. The raised RunError unwinds through
        // them, and the final comparison shows that nothing stayed changed.
        const StrippedBackColors stripped(ws->SS);
        // Colours are cleared from row 1 onward, while row 0 keeps its own.
        EXPECT_EQ(ws->SS.CellBackColor(1, 0), 0);
        EXPECT_EQ(ws->SS.CellBackColor(0, 4), RGB(1, 2, 3)) << "row 0 keeps its colours";
        raiseError(err::PathFileAccess);
    } catch (const RunError&) {
    }
    try {
        // The range runs over rows 3 to 5 and columns 2 to 4. Row 2, above it, and column 5, right
        // of it, are hidden while the guard lives.
        const LimitedGrid limited(ws->SS, {3, 2, 5, 4});
        EXPECT_TRUE(ws->SS.RowHidden(2));
        EXPECT_TRUE(ws->SS.ColHidden(5));
        raiseError(err::PathFileAccess);
    } catch (const RunError&) {
    }
    EXPECT_EQ(stateOf(ws->SS), before);
}

TEST_F(WorksheetPrinting, ShadingPrintedOrStripped) {
    auto ws = markedLiftb();
    for (int option : {0, 1}) {
        globals().PrintWithoutShading = static_cast<std::int16_t>(option);
        const SheetState before = stateOf(ws->SS);
        // The PDF from the previous option is removed, so each page image is drawn from this run's
        // printout alone.
        dialogs.removePdf();
        PrintWorksheetOf(*ws);
        const QImage page = pdfPageImage(dialogs.pdf, 1, dialogs.pdf + QString::number(option));
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(hasPixel(page, qRgb(230, 230, 200)), option == 0) << option;
        EXPECT_EQ(stateOf(ws->SS), before) << option;
    }
    // After printing both with and without shading, the shaded cell still has its colour.
    EXPECT_EQ(ws->SS.CellBackColor(1, 0), kProtected);
}

TEST_F(WorksheetPrinting, ASelectionPrintsTheSameWhicheverWayItWasDragged) {
    auto ws = markedLiftb();
    QStringList texts;
    for (bool reversed : {false, true}) {
        // Both ways give rows 20 to 37 and columns 4 to 13, one anchored at the top-left corner
        // and the other at the bottom-right. That range takes in ROWBELOW and COLRIGHT, which the
        // print area leaves out.
        if (reversed) {
            ws->SS.Select(37, 13);
            ws->SS.ExtendSelection(20, 4);
        } else {
            ws->SS.Select(20, 4, 37, 13);
        }
        dialogs.removePdf();
        PrintSelectionOf(*ws);
        // The current cell is the anchor of the drag, 20 or 37, and printing does not move it.
        EXPECT_EQ(ws->SS.Row(), reversed ? 37 : 20) << "the current cell stays";
        texts << pdfText(dialogs.pdf);
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_TRUE(texts[0].contains("ROWBELOW"));
    EXPECT_TRUE(texts[0].contains("COLRIGHT"));
    EXPECT_FALSE(texts[0].contains("ROWZERO"));

    // A selection prints even from row 0, and only the selected cell. LASTCELL, in the print area,
    // is left out.
    ws->SS.Select(0, 4);  // one cell, in row 0
    dialogs.removePdf();
    PrintSelectionOf(*ws);
    const QString one = pdfText(dialogs.pdf);
    EXPECT_TRUE(one.contains("ROWZERO"));
    EXPECT_FALSE(one.contains("LASTCELL"));
}

TEST_F(WorksheetPrinting, SelectedPagesPrintTheChosenPagesOfTheWholeGrid) {
    auto ws = BuildWorksheetWithoutWindow(kPROJCT);
    ws->SS.SetText(0, 3, QStringLiteral("ROWZERO"));
    const SheetState before = stateOf(ws->SS);
    int total = 0;
    // The zero-delay timer fires once the page-selection dialog's modal loop runs. It reads the
    // total page count, checks the default range of 1 to that total, asks for pages 2 to 3 and
    // confirms.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        total = d->lblMaxPages->text().toInt();
        EXPECT_EQ(d->txtFirstPage->text(), "1");
        EXPECT_EQ(d->txtLastPage->text(), d->lblMaxPages->text());
        d->txtFirstPage->setText(QStringLiteral("2"));
        d->txtLastPage->setText(QStringLiteral("3"));
        d->cmdOK->click();
    });
    PrintSelectedPagesOf(*ws);
    EXPECT_GE(total, 3);
    EXPECT_EQ(pdfPages(dialogs.pdf), 2);
    // VP keeps every page of the document, though only two were printed.
    EXPECT_EQ(VP().PageCount(), total);
    EXPECT_EQ(stateOf(ws->SS), before);

    // The whole grid, row 0 included, is in the document.
    dialogs.removePdf();
    // Printing every page of the kept document shows that it was laid out from the whole grid, not
    // the print area, since row 0's marker is there.
    VP().PrintDoc(false, 1, total);
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("ROWZERO"));

    // Cancel in the page selection prints nothing and says nothing.
    dialogs.removePdf();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->cmdCancel->click();
    });
    PrintSelectedPagesOf(*ws);
    EXPECT_FALSE(dialogs.printed());
    EXPECT_TRUE(boxes.shown.empty());
}

// Print Selected Pages after a worksheet was printed into a PDF file: the printer dialog comes
// first, so the earlier printout is not silently replaced.
TEST_F(WorksheetPrinting, SelectedPagesAfterAPdfAskWhereToPrint) {
    auto liftb = markedLiftb();
    PrintWorksheetOf(*liftb);
    const QString first = dialogs.pdf;
    ASSERT_TRUE(pdfText(first).contains("LASTCELL"));
    // A second output file is used so that the first PDF can be checked afterwards as left
    // untouched.
    dialogs.pdf = QString::fromStdString(dialogs.dir.file("projct.pdf"));
    auto projct = BuildWorksheetWithoutWindow(kPROJCT);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Only the first page is asked for, which is enough to find the PROJCT caption.
        d->txtLastPage->setText(QStringLiteral("1"));
        d->cmdOK->click();
    });
    PrintSelectedPagesOf(*projct);
    // Two printer dialogs mean the page-selection print asked for a printer again rather than
    // reusing the earlier PDF target.
    EXPECT_EQ(dialogs.printerDialogs, 2);
    EXPECT_TRUE(pdfText(first).contains("LASTCELL"));
    EXPECT_TRUE(pdfText(dialogs.pdf).contains(projct->Caption.Get().simplified()));
    EXPECT_TRUE(boxes.shown.empty());
}

// A selection whose first column holds figures, not row labels, prints every figure once: no
// column band repeats the selection's first column, where a reader would take it for the
// band's own. The print area still repeats its row labels (test_worksheet_bands.cpp).
TEST_F(WorksheetPrinting, ASelectionWithoutRowLabelsRepeatsNoColumn) {
    auto ws = BuildWorksheetWithoutWindow(kPROJCT);
    for (int r = 14; r <= 40; ++r)
        for (int c = 8; c <= 30; ++c) ws->SS.SetNumber(r, c, 100000 + 100 * r + c);
    ws->SS.Select(14, 8);
    ws->SS.ExtendSelection(40, 30);
    PrintSelectionOf(*ws);
    ASSERT_GE(pdfPages(dialogs.pdf), 2) << "more than one column band";
    const QString text = pdfText(dialogs.pdf);
    for (int r = 14; r <= 40; ++r)
        for (int c = 8; c <= 30; ++c) {
            // Word boundaries keep one number from matching inside a longer one.
            const QRegularExpression once(QStringLiteral("\\b%1\\b").arg(100000 + 100 * r + c));
            EXPECT_EQ(text.count(once), 1) << "row " << r << " column " << c;
        }
}

// The grid is copied before the printer dialog opens: behind the dialog the worksheet keeps its
// rows, columns, scroll position and shading.
TEST_F(WorksheetPrinting, TheWorksheetBehindThePrinterDialogStaysAsItWas) {
    auto ws = markedLiftb();
    globals().PrintWithoutShading = 1;
    const SheetState before = stateOf(ws->SS);
    std::vector<SheetState> behindTheDialog;
    // The replaced printer dialog records the grid state at the moment it opens, then sends the
    // output to the test's PDF and accepts.
    SetPrintDialog([&](QPrinter& printer, QWidget*) {
        behindTheDialog.push_back(stateOf(ws->SS));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dialogs.pdf);
        return true;
    });
    PrintWorksheetOf(*ws);
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("LASTCELL"));
    EXPECT_FALSE(pdfText(dialogs.pdf).contains("COLRIGHT"));
    // This selection reaches column 13, outside the print area, so COLRIGHT shows that this
    // printout came from the selection.
    ws->SS.Select(20, 12);
    ws->SS.ExtendSelection(20, 13);
    PrintSelectionOf(*ws);
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("COLRIGHT"));
    ASSERT_EQ(behindTheDialog.size(), 2u);
    EXPECT_EQ(behindTheDialog[0], before);
    EXPECT_EQ(behindTheDialog[1], before);
    // Stripping shading is turned off again, since globals() is shared with later tests.
    globals().PrintWithoutShading = 0;
}

TEST_F(WorksheetPrinting, PreviewShowsThePrintAreaAtFullSize) {
    auto ws = markedLiftb();
    const SheetState before = stateOf(ws->SS);
    // With MaximizeOutput set, the preview opens maximized. Although whole-page zoom was chosen
    // beforehand, it must show the pages at 100 percent.
    globals().MaximizeOutput = 1;
    VP().SetZoomMode(kZoomWholePage);
    PrintPreviewOf(*ws);
    frmPrintPreview& preview = PrintPreviewWindow();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.VP.ZoomMode(), kZoomPercent);
    EXPECT_EQ(preview.VP.Zoom(), 100);
    EXPECT_GE(preview.VP.PageCount(), 1);
    EXPECT_EQ(stateOf(ws->SS), before);
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_FALSE(dialogs.printed());
    EXPECT_EQ(dialogs.printerDialogs, 0);

    // The document outlives its worksheet, and a print command hides the preview.
    ws.reset();
    preview.VP.PrintDoc(false, 1, preview.VP.PageCount());
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("LASTCELL"));
    auto other = BuildWorksheetWithoutWindow(kBENHR);
    // A print command from another worksheet hides the open preview.
    PrintWorksheetOf(*other);
    EXPECT_FALSE(preview.isVisible());
}

// Print Preview shows its window wholly on the screen, also where it was left partly off it,
// and chosen again while the window is open behind another, brings it to the front.
TEST_F(WorksheetPrinting, PreviewOpensOnTheScreenAndComesToTheFront) {
    auto ws = markedLiftb();
    globals().MaximizeOutput = 0;
    frmPrintPreview& preview = PrintPreviewWindow();
    const QRect screen = preview.screen()->availableGeometry();
    // Most of the window is placed off the bottom-right of the available screen area before the
    // preview opens.
    preview.setGeometry(screen.right() - 100, screen.bottom() - 50, 584, 423);
    PrintPreviewOf(*ws);
    EXPECT_TRUE(screen.contains(preview.frameGeometry()))
        << preview.frameGeometry().x() << "," << preview.frameGeometry().y() << " "
        << preview.frameGeometry().width() << "x" << preview.frameGeometry().height();

    // Left partly off the screen and behind another window while open.
    preview.move(screen.right() - 100, screen.top() + 10);
    // A second window takes focus, so the next Print Preview must bring the open preview back to
    // the front and onto the screen.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    PrintPreviewOf(*ws);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
    EXPECT_TRUE(screen.contains(preview.frameGeometry())) << preview.frameGeometry().x();
}

TEST_F(WorksheetPrinting, EveryApplicationPrintsAndPreviewsItsPrintArea) {
    for (int code = 1; code <= 20; ++code) {
        auto ws = BuildWorksheetWithoutWindow(code);
        const SheetState before = stateOf(ws->SS);
        dialogs.removePdf();
        PrintWorksheetOf(*ws);
        const QString name = ApplicationShortName(code);
        ASSERT_TRUE(dialogs.printed()) << name.toStdString();
        EXPECT_TRUE(pdfText(dialogs.pdf).simplified().contains(ws->Caption.Get().simplified()))
            << name.toStdString();
        EXPECT_EQ(stateOf(ws->SS), before) << name.toStdString();
        PrintPreviewOf(*ws);
        EXPECT_TRUE(PrintPreviewWindow().isVisible()) << name.toStdString();
        // The preview lays out the same number of pages as the printout just made from the same
        // worksheet.
        EXPECT_EQ(VP().PageCount(), pdfPages(dialogs.pdf)) << name.toStdString();
        EXPECT_EQ(stateOf(ws->SS), before) << name.toStdString();
    }
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace kalv::app
