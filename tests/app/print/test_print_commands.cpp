// The print commands from the main window's menus and toolbar: nothing without a worksheet,
// Print Document Output with its All and Selection choices, and Page Set-up.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QTextCursor>
#include <QTextEdit>

#include "../shell/window_fixture.h"
#include "common/message_box.h"
#include "print/frm_print_preview.h"
#include "print/print_area.h"
#include "pdf_output.h"
#include "program/commands.h"

namespace kalv::app {
namespace {

using kalv::test::MainWindowFixture;

class PrintCommands : public ::testing::Test {
  protected:
    void SetUp() override { BuildPrintAreaTable(); }

    MainWindowFixture fx;
    test::PdfDialogs dialogs;
    RecordedMessageBoxes boxes;
};

// With no worksheet open, every print command from the menus and the toolbar is triggered while
// the preview is shown. None of them opens a printer dialog or a message box, and the preview
// stays up. Only Page Set-up acts: its dialog runs once and the preview is hidden.
TEST_F(PrintCommands, WithoutAWorksheetOnlyPageSetUpActs) {
    int pageSetups = 0;
    // The page set-up dialog is replaced by a counter that accepts, so the test can count how
    // often Page Set-up reaches it.
    SetPageSetupDialog([&](QPrinter&, QWidget*) {
        ++pageSetups;
        return true;
    });
    PrintPreviewWindow().show();
    for (const char* item :
         {"mnuFilePrintPreview", "mnuPrintEconomy", "mnuPrSel", "mnuPrPages", "mnuPrintOutput"})
        fx.main->menuItem(QString::fromUtf8(item))->trigger();
    fx.main->DispatchToolbarButton(QStringLiteral("Print"));
    fx.main->DispatchToolbarButton(QStringLiteral("PrintDoc"));
    EXPECT_EQ(dialogs.printerDialogs, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(PrintPreviewWindow().isVisible());
    fx.main->menuItem(QStringLiteral("mnuFilePageSetup"))->trigger();
    EXPECT_EQ(pageSetups, 1);
    EXPECT_FALSE(PrintPreviewWindow().isVisible()) << "Page Set-up hides the preview first";
    EXPECT_TRUE(boxes.shown.empty());
}

// Landscape is chosen in Page Set-up before any worksheet exists, yet it still applies to the
// later economy print: the PDF page is 842 x 595 points, which is A4 with width and height
// swapped.
TEST_F(PrintCommands, PageSetUpAppliesToTheNextWorksheetDocument) {
    SetPageSetupDialog([](QPrinter& printer, QWidget*) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    fx.main->menuItem(QStringLiteral("mnuFilePageSetup"))->trigger();
    frmSS* ws = fx.addWorksheet(QStringLiteral("Selected application is BENHR"));
    ws->SS.SetRows(5);
    ws->SS.SetCols(5);
    ws->TabIndex = 1;
    fx.main->menuItem(QStringLiteral("mnuPrintEconomy"))->trigger();
    EXPECT_TRUE(test::pdfInfo(dialogs.pdf, QStringLiteral("Page size")).startsWith("842 x 595"));
    EXPECT_TRUE(test::pdfText(dialogs.pdf).contains("Selected application is BENHR"));
}

// A worksheet whose document output box holds a three-line report. select(from, length) anchors
// the box's cursor at from and extends it by length characters.
class DocumentOutput : public PrintCommands {
  protected:
    void SetUp() override {
        PrintCommands::SetUp();
        ws = fx.addWorksheet(QStringLiteral("Selected application is LIFTB"));
        ws->DocStyleOutput.Text.Set(
            QStringLiteral("FIRSTLINE of the report\nSECONDLINE of the report\nTHIRDLINE"));
        box = ws->docStyleOutputBox();
    }
    void select(int from, int length) {
        QTextCursor c = box->textCursor();
        c.setPosition(from);
        c.setPosition(from + length, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
    }
    frmSS* ws = nullptr;
    QTextEdit* box = nullptr;
};

TEST_F(DocumentOutput, TheSelectionIsPrintedWhenChosen) {
    // "FIRSTLINE of the report" is 23 characters plus its newline, so offset 24 is the first
    // character of "SECONDLINE", which is 10 long.
    select(24, 10);  // "SECONDLINE"
    fx.main->menuItem(QStringLiteral("mnuPrintOutput"))->trigger();
    EXPECT_EQ(dialogs.offered, QPrinter::Selection) << "the selection is preselected";
    EXPECT_EQ(test::pdfText(dialogs.pdf).trimmed(), "SECONDLINE");
    // A page width of 595 points is portrait A4, so this document print is not turned by any page
    // set-up.
    EXPECT_TRUE(test::pdfInfo(dialogs.pdf, QStringLiteral("Page size")).startsWith("595"))
        << "the page set-up of the print document does not apply";
}

TEST_F(DocumentOutput, AllPrintsTheWholeTextAlsoWithASelection) {
    select(24, 10);
    // The dialog answers All even though text is selected, as if the user switched the range.
    dialogs.chosenRange = QPrinter::AllPages;  // the user switches to all
    fx.main->DispatchToolbarButton(QStringLiteral("PrintDoc"));
    const QString text = test::pdfText(dialogs.pdf);
    EXPECT_TRUE(text.contains("FIRSTLINE"));
    EXPECT_TRUE(text.contains("THIRDLINE"));
}

TEST_F(DocumentOutput, WithoutASelectionTheWholeTextAndFailuresAreShown) {
    // Selection is preset so that the check below proves the command itself offers AllPages when
    // nothing is selected.
    dialogs.offered = QPrinter::Selection;
    fx.main->menuItem(QStringLiteral("mnuPrintOutput"))->trigger();
    EXPECT_EQ(dialogs.offered, QPrinter::AllPages);
    EXPECT_TRUE(test::pdfText(dialogs.pdf).contains("SECONDLINE"));
    EXPECT_TRUE(boxes.shown.empty());

    // Cancel must leave no PDF and no message; removePdf first lets printed() show whether
    // anything was written.
    dialogs.cancel = true;
    dialogs.removePdf();
    fx.main->menuItem(QStringLiteral("mnuPrintOutput"))->trigger();
    EXPECT_FALSE(dialogs.printed());
    EXPECT_TRUE(boxes.shown.empty()) << "Cancel says nothing";

    dialogs.cancel = false;
    // An unwritable target must give exactly one message box, starting with the printing error
    // text.
    dialogs.unwritable = true;
    fx.main->menuItem(QStringLiteral("mnuPrintOutput"))->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Error handler was activated while printing,"));
}

}  // namespace
}  // namespace kalv::app
