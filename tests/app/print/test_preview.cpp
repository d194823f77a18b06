// The print preview window and its navigation bar: the zoom box's reading, the bar's state for
// a document, the window's layout, zooming and paging, Print Page and the close box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "common/message_box.h"
#include "print/frm_print_preview.h"
#include "print/frm_select_pages.h"
#include "print/vp_nav_bar.h"
#include "program/commands.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

// GetVal reads a number with an optional "%" and exponent, and gives 0 for text it cannot read or
// a number too large to hold. ZoomRequestOf finds the mode words in any case and anywhere in the
// text.
TEST(NavBarRules, GetValAndZoomRequests) {
    struct Case {
        const char* text;
        double value;
        ZoomRequest request;
    };
    // Percentages are held between 5 and 1000: "1e5%" reads as 100000 but asks for 1000, and "2%"
    // asks for 5. A negative value asks for nothing.
    const Case cases[] = {
        {"150", 150, {150, 0}},
        {"150%", 150, {150, 0}},
        {"37.5%", 37.5, {37.5, 0}},
        {"1e2%", 100, {100, 0}},
        {"Page Width", 0, {0, kZoomPageWidth}},
        {"page WIDTH please", 0, {0, kZoomPageWidth}},
        {"Whole Page", 0, {0, kZoomWholePage}},
        {"Two Pages", 0, {0, kZoomTwoPages}},
        {"Thumbnail", 0, {0, kZoomThumbnail}},
        {"-50", -50, {}},
        {"abc", 0, {}},
        {"", 0, {}},
        {"1e5%", 1e5, {1000, 0}},  // held within the preview's range
        {"2%", 2, {5, 0}},
        {"1e999", 0, {}},  // too large for a number: none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetVal(QString::fromUtf8(c.text)), c.value) << c.text;
        EXPECT_EQ(ZoomRequestOf(QString::fromUtf8(c.text)), c.request) << c.text;
    }
}

// Worked through the cases: with two pages shown out of 10, the scroll bar ends at 10 - 1 = 9, and
// page 10 shows as position 9 with "Page 10 of 10". Only the percent mode shows the zoom text, and
// an empty document reads "Page 1 of 0".
TEST(NavBarRules, ViewOfTheDocument) {
    struct Case {
        int count, shown, page, mode;
        double zoom;
        NavBarView view;
    };
    const Case cases[] = {
        {10, 1, 3, kZoomPercent, 100, {3, 1, 10, 1, "Page 3 of 10", -1, "100%"}},
        {10, 2, 3, kZoomTwoPages, 100, {3, 1, 9, 2, "Pages 3 - 4 of 10", 2, ""}},
        {10, 2, 10, kZoomTwoPages, 40, {9, 1, 9, 2, "Page 10 of 10", 2, ""}},
        {5, 32, 1, kZoomThumbnail, 100, {1, 1, 1, 32, "Pages 1 - 5 of 5", 3, ""}},
        {10, 1, 1, kZoomPercent, 37.5, {1, 1, 10, 1, "Page 1 of 10", -1, "37.5%"}},
        {10, 1, 1, kZoomPageWidth, 100, {1, 1, 10, 1, "Page 1 of 10", 0, ""}},
        {10, 1, 1, kZoomWholePage, 100, {1, 1, 10, 1, "Page 1 of 10", 1, ""}},
        {10, 12, 1, kZoomThumbnail, 100, {1, 1, 1, 12, "Pages 1 - 10 of 10", 3, ""}},
        {0, 1, 1, kZoomPercent, 150, {1, 1, 1, 1, "Page 1 of 0", -1, "150%"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NavBarViewOf(c.count, c.shown, c.page, c.mode, c.zoom), c.view)
            << c.count << " " << c.shown << " " << c.page << " " << c.mode;
    }
}

TEST(PreviewLayout, ButtonsCentredAboveThePreviewButNeverLeftOf100) {
    struct Case {
        double width, height;
        PreviewLayout layout;
    };
    // The button row's left edge is (width - 7000) / 2, rounded half to even and never below 100.
    // For example, 8760 gives 1760 / 2 = 880, and 7200 gives 100. The preview is width - 200 by
    // height - 600, and never negative.
    const Case cases[] = {
        {8760, 6345, {100, 500, 8560, 5745, 880, 2080, 3280}},
        {7200, 4000, {100, 500, 7000, 3400, 100, 1300, 2500}},
        {7201, 4000, {100, 500, 7001, 3400, 100, 1300, 2500}},
        {9000, 4000, {100, 500, 8800, 3400, 1000, 2200, 3400}},
        {9001, 4000, {100, 500, 8801, 3400, 1000, 2200, 3400}},  // 1000.5 goes to even
        {9003, 4000, {100, 500, 8803, 3400, 1002, 2202, 3402}},  // 1001.5 goes to even
        {150, 300, {100, 500, 0, 0, 100, 1300, 2500}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewLayoutFor(c.width, c.height), c.layout) << c.width;
    }
}

// A window is moved back onto the screen and keeps its size. Only one larger than the screen is
// cut to it. For example, 589 + 450 = 1039 lies 15 past 1024, so y becomes 574.
TEST(PreviewLayout, KeptWhollyOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        QRect outer, placed;
    };
    const Case cases[] = {
        {{100, 100, 600, 450}, {100, 100, 600, 450}},  // on the screen: stays
        {{348, 589, 600, 450}, {348, 574, 600, 450}},  // 15 px below the bottom edge
        {{-40, -10, 600, 450}, {0, 0, 600, 450}},      // above and left of it
        {{900, 100, 600, 450}, {680, 100, 600, 450}},  // past the right edge
        {{10, 10, 1400, 1100}, {0, 0, 1280, 1024}},    // larger than the screen
        {{680, 574, 600, 450}, {680, 574, 600, 450}},  // in the bottom right corner
    };
    for (const Case& c : cases) EXPECT_EQ(KeptOnScreen(c.outer, screen), c.placed) << c.outer.y();
    // A screen that starts 30 pixels down pushes the window down to 30.
    EXPECT_EQ(KeptOnScreen({0, 0, 100, 100}, {0, 30, 1280, 994}), QRect(0, 30, 100, 100));
}

// Each test gets the preview window with a 10-page document at 100% zoom.
class PreviewWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        preview = &PrintPreviewWindow();
        pagedDocument(preview->VP, 10);
        preview->show();
        preview->VP.SetZoom(100);
    }
    // Deleting a null pointer does nothing, which TheProgramsEndUnloadsItEvenWhileShown relies on.
    void TearDown() override { delete preview; }
    frmPrintPreview* preview = nullptr;
    RecordedMessageBoxes boxes;
};

TEST_F(PreviewWindow, TypedZoomsAndListChoicesReachTheDocument) {
    ASSERT_EQ(preview->VP.PageCount(), 10) << "the trailing blank lines made no extra page";
    EXPECT_EQ(preview->windowTitle(), "   Print Preview");
    QComboBox* box = preview->VPNav->cmbZoom;
    EXPECT_EQ(box->count(), 10);
    EXPECT_EQ(box->currentText(), "100%");
    // The zoom is reset to 100 before each try so that the change to 150 can be seen.
    for (const char* typed : {"150", "150%"}) {
        preview->VP.SetZoom(100);
        box->lineEdit()->setText(QString::fromUtf8(typed));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(preview->VP.Zoom(), 150) << typed;
        EXPECT_EQ(box->currentText(), "150%");
    }
    // Unreadable text leaves the zoom alone and puts the current zoom back in the box.
    box->lineEdit()->setText(QStringLiteral("nonsense"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(preview->VP.Zoom(), 150);
    EXPECT_EQ(box->currentText(), "150%") << "the box shows the zoom again";

    // Typed as a user types, key by key, with the box completing the text.
    for (const auto& [typed, mode] :
         {std::pair{"Whole", kZoomWholePage}, std::pair{"the WIDTH", kZoomPageWidth},
          std::pair{"thumb", kZoomThumbnail}}) {
        preview->VP.SetZoom(100);
        // Select all first, so the typed keys replace the box's text rather than add to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromUtf8(typed));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(preview->VP.ZoomMode(), mode) << typed;
    }

    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand.
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(preview->VP.ZoomMode(), kZoomWholePage);
    box->setCurrentIndex(2);
    emit box->activated(2);
    // Index 2 shows two pages, so the scroll bar ends at 9, as in NavBarViewOf.
    EXPECT_EQ(preview->VP.PagesShown(), 2);
    EXPECT_EQ(preview->VPNav->lblPage->text(), "Pages 1 - 2 of 10");
    EXPECT_EQ(preview->VPNav->scrlPage->maximum(), 9);
}

TEST_F(PreviewWindow, ScrollBarPagesAndTheCloseBoxHides) {
    QScrollBar* bar = preview->VPNav->scrlPage;
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 10);
    // Moving the scroll bar to 3 pages the preview to 3.
    bar->setValue(3);
    EXPECT_EQ(preview->VP.PreviewPage(), 3);
    EXPECT_EQ(preview->VPNav->lblPage->text(), "Page 3 of 10");
    preview->close();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(&PrintPreviewWindow(), preview) << "hidden, not unloaded";
    preview->show();
    EXPECT_EQ(preview->VP.PreviewPage(), 3);
    EXPECT_EQ(preview->VPNav->lblPage->text(), "Page 3 of 10");
    preview->cmdClose->click();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewWindow, TheProgramsEndUnloadsItEvenWhileShown) {
    const QPointer<frmPrintPreview> shown = preview;
    // Cleared so that TearDown does not delete the window a second time.
    preview = nullptr;
    unloadForm(Form::frmPrintPreview);
    // The unload leaves the deletion to posted DeferredDelete events, which are delivered here
    // because no event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(loadedForm(Form::frmPrintPreview), nullptr);
}

TEST_F(PreviewWindow, PrintPageOffersThePreviewedPage) {
    PdfDialogs dialogs;
    preview->VP.SetPreviewPage(4);
    // Answers the page dialog that Print Page opens. The dialog must offer only the previewed
    // page, 4 of 10.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->txtFirstPage->text(), "4");
        EXPECT_EQ(d->txtLastPage->text(), "4");
        EXPECT_EQ(d->lblMaxPages->text(), "10");
        d->cmdOK->click();
    });
    preview->cmdPrintCurrentPage->click();
    EXPECT_EQ(pdfPages(dialogs.pdf), 1);
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("Body of page 4"));
    EXPECT_EQ(pdfInfo(dialogs.pdf, QStringLiteral("Title")), "KALVENO 4.3 worksheet");
    EXPECT_TRUE(boxes.shown.empty());
}

// A page printed into a PDF file through the printer dialog, then Print Page of another page:
// the dialog comes again (where a file is named, and replacing one is asked), so the first file
// keeps its page.
TEST_F(PreviewWindow, PrintPageIntoAFileGoesThroughThePrinterDialog) {
    PdfDialogs dialogs;
    const QString first = QString::fromStdString(dialogs.dir.file("first.pdf"));
    // Each print gets a file of its own, so the second print can be seen to leave the first file
    // unchanged.
    dialogs.pdf = first;
    preview->VP.DocName = kPrintDocumentName;
    preview->VP.PrintDoc(true, 1, 1);
    ASSERT_EQ(dialogs.printerDialogs, 1);

    dialogs.pdf = QString::fromStdString(dialogs.dir.file("second.pdf"));
    preview->VP.SetPreviewPage(2);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->cmdOK->click();
    });
    preview->cmdPrintCurrentPage->click();
    EXPECT_EQ(dialogs.printerDialogs, 2);
    // The first file still holds just page 1 after the second print.
    EXPECT_EQ(pdfPages(first), 1);
    EXPECT_TRUE(pdfText(first).contains("Body of page 1"));
    EXPECT_TRUE(pdfText(dialogs.pdf).contains("Body of page 2"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PreviewWindow, PrintPageWithoutPagesSaysSo) {
    // A document begun and ended with nothing in it has no pages.
    preview->VP.StartDoc();
    preview->VP.EndDoc();
    preview->cmdPrintCurrentPage->click();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"There are no pages available for printing"});
}

}  // namespace
}  // namespace kalv::app
