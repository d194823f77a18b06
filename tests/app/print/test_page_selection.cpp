// The page selection dialog: its range checks, OK refused while a check fails, Cancel and the
// close box, and Enter moving between the boxes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/message_box.h"
#include "common/twips.h"
#include "print/frm_select_pages.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

TEST(PageRangeError, ChecksInOrderTheLastFailingOneWins) {
    struct Case {
        double total, first, last;
        const char* error;
    };
    const Case cases[] = {
        {10, 0, 12, "Error:  Value of first page below 1."},
        {10, 12, 11, "Error:  Value of first page greater than last page."},
        {10, 12, 12, "Error:  Value of last page more than the total pages."},
        {10, 0, 0, "Error:  Value of first page below 1."},
        {10, 2.5, 3, ""},
        {10, 1, 10, ""},
        {10, 4, 4, ""},
    };
    // On failure, the total, first and last pages are printed.
    for (const Case& c : cases) {
        EXPECT_EQ(PageRangeError(c.total, c.first, c.last), c.error)
            << c.total << " " << c.first << " " << c.last;
    }
}

// A fixture that opens the page selection dialog and acts on it as a user would.
class PageSelection : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        globals().PageSelectionOK = 1;  // as an earlier OK left it
    }
    // Shows the dialog for a total of 10 pages, first 1 and last 10, and runs `user` on it.
    bool ask(const std::function<void(frmSelectPages&)>& user) {
        // AskPageRange blocks in the dialog's own event loop, so `user` is queued with a zero
        // timer and runs once the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmSelectPages*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            user(*d);
            // If `user` left the dialog open, Cancel is clicked so that AskPageRange returns and
            // the test cannot hang.
            if (d->isVisible()) d->cmdCancel->click();
        });
        return AskPageRange(10, 1, 10, nullptr);
    }
    // Collects the message boxes raised during the test. Tests read them through prompts() and
    // shown.
    RecordedMessageBoxes boxes;
};

// A fixed border: the window manager is told that the dialog has no minimise or maximise box
// and keeps its size, at least its design size of 4680 x 3420 twips.
TEST_F(PageSelection, HasNoMinimiseOrMaximiseBoxAndKeepsItsSize) {
    ask([&](frmSelectPages& d) {
        const Qt::WindowFlags flags = d.windowFlags();
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // Equal minimum and maximum sizes keep the window from being resized.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        const double tpp = globals().TwipsPerPixel;
        // The design size in twips is turned into pixels with the program's own TwipsPerPixel.
        EXPECT_GE(d.width(), pixelsFromTwips(4680, tpp));
        EXPECT_GE(d.height(), pixelsFromTwips(3420, tpp));
    });
}

// The first OK is refused because the last page, 12, is past the total of 10. The second OK, for
// 2.5 to 3, closes the dialog.
TEST_F(PageSelection, OkRefusedWhileWrongThenCorrected) {
    const bool ok = ask([&](frmSelectPages& d) {
        EXPECT_EQ(d.windowTitle(), "Page Selection");
        EXPECT_EQ(d.lblMaxPages->text(), "10");
        EXPECT_EQ(d.txtFirstPage->text(), "1");
        EXPECT_EQ(d.txtLastPage->text(), "10");
        d.txtLastPage->setText(QStringLiteral("12"));
        d.cmdOK->click();  // the check runs first
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ErrMessages->text(), "Error:  Value of last page more than the total pages.");
        d.txtFirstPage->setText(QStringLiteral("2.5"));
        d.txtLastPage->setText(QStringLiteral("3"));
        d.cmdOK->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(ok);
    // Exactly one prompt: the refused OK raised one, and the accepted OK raised none.
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{"Please correct error before trying to print."});
    // The fractional first page reaches the globals unrounded.
    EXPECT_EQ(globals().FirstPageToPrint, 2.5);
    EXPECT_EQ(globals().LastPageToPrint, 3);
}

TEST_F(PageSelection, CancelAfterARefusedOkAndTheCloseBoxGiveNothing) {
    EXPECT_FALSE(ask([](frmSelectPages& d) {
        d.txtFirstPage->setText(QString());
        d.cmdOK->click();
        EXPECT_EQ(d.ErrMessages->text(), "Error:  Value of first page below 1.");
        EXPECT_EQ(globals().PageSelectionOK, 1);
        d.cmdCancel->click();
    }));
    EXPECT_EQ(globals().PageSelectionOK, 0);

    // Set back to 1 so the second dialog can show that the flag is cleared on opening, not left
    // over from the Cancel.
    globals().PageSelectionOK = 1;
    EXPECT_FALSE(ask([](frmSelectPages& d) {
        EXPECT_EQ(globals().PageSelectionOK, 0) << "reset when the dialog opens";
        // close() is what the close box does. Like Cancel, it makes AskPageRange return false.
        d.close();  // the close box
    }));
    EXPECT_EQ(globals().PageSelectionOK, 0);
}

TEST_F(PageSelection, EnterAndArrowsMoveBetweenTheBoxesAndLeavingABoxChecks) {
    ask([](frmSelectPages& d) {
        d.activateWindow();
        // Keys only move focus once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.txtFirstPage->setFocus();
        for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up}) {
            QWidget* from = d.focusWidget();
            // Each key must start from one of the two boxes. After it, focus must have moved and
            // the dialog must still be open.
            ASSERT_TRUE(from == d.txtFirstPage || from == d.txtLastPage);
            QTest::keyClick(from, Qt::Key(key));
            EXPECT_NE(d.focusWidget(), from) << key;
            EXPECT_TRUE(d.isVisible()) << "no key presses OK";
        }
        d.txtFirstPage->setFocus();
        // With 12 over 11, pressing Return in the first box moves focus, and leaving the box runs
        // the check.
        d.txtFirstPage->setText(QStringLiteral("12"));
        d.txtLastPage->setText(QStringLiteral("11"));
        QTest::keyClick(d.txtFirstPage, Qt::Key_Return);
        EXPECT_EQ(d.ErrMessages->text(), "Error:  Value of first page greater than last page.");
    });
}

}  // namespace
}  // namespace kalv::app
