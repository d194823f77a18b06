// The worksheet window on an offscreen screen, driven by simulated keys and clicks: typing,
// Tab and Shift+Tab, Delete, a combo choice, the right click, the pane button and the MDI area.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "common/colour.h"
#include "common/twips.h"
#include "edit/undo.h"
#include "worksheet/frm_ss.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet_font.h"
#include "worksheet/worksheet_grid_view.h"
#include "../cell_colours.h"
#include "../qt_application.h"

namespace kalv::app {
namespace {

using kalv::app::test::kInput;
using kalv::app::test::kProtected;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Builds a visible, exposed worksheet window with a 50 by 10 grid. The block from (1,0) to
        // (15,9) takes the protected colour, then (1,1), (8,1), (9,1) and (10,1) take the input
        // colour. The tests use that colour to tell which cells accept typing. The tab-order table
        // is built before the window so the Tab keys below have an order to follow.
        kalv::test::application();
        BuildTabOrderTable();
        frm = std::make_unique<frmSS>();
        frm->resize(900, 600);
        frm->SS.SetRows(50);
        frm->SS.SetCols(10);
        frm->SS.SetRowHeight(0, 90);
        frm->TabIndex = 9;  // laid out like an ICM worksheet
        frm->SS.SetCellBackColor(1, 0, 15, 9, kProtected);
        for (int r : {1, 8, 9, 10}) frm->SS.SetCellBackColor(r, 1, kInput);
        frm->SS.SetText(8, 0, QStringLiteral("Label"));
        frm->SS.Select(1, 1);
        frm->EditFlag = false;
        frm->show();
        // Grabs, clicks and focus all need a mapped window, so the test stops here if the window
        // never appears on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
        frm->activateWindow();
        view()->setFocus();
        // Delivers the activation and focus changes now, so the first simulated key already finds
        // the grid focused.
        QApplication::processEvents();
    }
    // The combo hooks are process-wide, and one test's rebuild handler captures a local by
    // reference. Clearing them stops a later test from calling a lambda whose captures no longer
    // exist.
    void TearDown() override {
        SetComboListChooser(nullptr);
        SetComboRebuildHandler(nullptr);
    }
    WorksheetGridView* view() const { return frm->gridView(); }
    // Keys go where the user's keys would go: the focused widget (the grid or its editor).
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // With no focused widget, the grid view takes the key.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view();
        QTest::keyClick(target, k, m);
        QApplication::processEvents();
    }
    void type(const QString& text) {
        for (QChar c : text) {
            // The target is looked up again for every character because the first keystroke can
            // open an editor that takes focus; later characters must then go to that editor.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view();
            QTest::keyClick(target, c.toLatin1());
        }
        QApplication::processEvents();
    }
    // The cell's centre in viewport coordinates, which is where the mouse events below are sent.
    QPoint centre(int row, int col) const { return view()->cellRect(row, col).center(); }
    // The current cell as (row, col), so EXPECT_EQ can compare it with std::make_pair.
    std::pair<int, int> at() const { return {frm->SS.Row(), frm->SS.Col()}; }

    std::unique_ptr<frmSS> frm;
};

TEST_F(WindowTest, TypingThenEnterFillsTheCellAndGoesDown) {
    frm->SS.Select(8, 1);
    type(QStringLiteral("0.05"));
    // The later steps need a live line editor, so a failure here ends the test.
    ASSERT_TRUE(frm->SS.Editing());
    ASSERT_NE(qobject_cast<QLineEdit*>(view()->editor()), nullptr);
    // Return commits the edit, then moves down one row: from (8,1) to (9,1), with focus back on
    // the grid and no editor left.
    key(Qt::Key_Return);
    EXPECT_FALSE(frm->SS.Editing());
    EXPECT_EQ(frm->SS.Text(8, 1), "0.05");
    EXPECT_EQ(at(), std::make_pair(9, 1));
    EXPECT_TRUE(frm->EditFlag);
    EXPECT_EQ(view()->editor(), nullptr);
    EXPECT_TRUE(view()->hasFocus());
}

TEST_F(WindowTest, TypingIntoAProtectedCellDoesNothing) {
    frm->SS.Select(8, 0);
    type(QStringLiteral("x"));
    EXPECT_FALSE(frm->SS.Editing());
    // A double click is refused as well, and the label text survives both attempts.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, centre(8, 0));
    EXPECT_FALSE(frm->SS.Editing());
    EXPECT_EQ(frm->SS.Text(8, 0), "Label");
}

TEST_F(WindowTest, TabAndShiftTabFollowTheTabList) {
    // Starting at (1,1), Tab walks (8,1), (9,1), (10,1) and then wraps to (1,1). Shift+Tab from
    // (1,1) wraps the other way, to (10,1).
    key(Qt::Key_Tab);
    EXPECT_EQ(at(), std::make_pair(8, 1));
    type(QStringLiteral("12"));
    key(Qt::Key_Tab);  // from inside the editor
    // Tab pressed inside the editor commits the typed text before moving on.
    EXPECT_EQ(frm->SS.Text(8, 1), "12");
    EXPECT_EQ(at(), std::make_pair(9, 1));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(at(), std::make_pair(1, 1));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), std::make_pair(10, 1));
    EXPECT_TRUE(view()->hasFocus());  // Tab never leaves the grid
}

TEST_F(WindowTest, DeleteEmptiesTheSelectedInputCells) {
    for (int r = 7; r <= 10; ++r) frm->SS.SetText(r, 1, QStringLiteral("3"));
    // A click, then a Shift+click, selects (7,1) to (10,1). Row 7 lies in the protected block, so
    // Delete must skip it and empty only rows 8 to 10.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centre(7, 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(10, 1));
    EXPECT_EQ(frm->SS.Selection(), (CellRange{7, 1, 10, 1}));
    key(Qt::Key_Delete);
    EXPECT_EQ(frm->SS.Text(7, 1), "3");  // protected
    for (int r = 8; r <= 10; ++r) EXPECT_EQ(frm->SS.Text(r, 1), "") << r;
}

TEST_F(WindowTest, AComboCellOpensItsListAndTakesTheChoice) {
    frm->ComboCode = 10;
    frm->SS.SetCellBackColor(3, 2, kInput);
    // The chooser returns an empty string for every other cell, so only (3,2) is a combo cell. In
    // its list string the text after ";" becomes the item text and the number after "#" becomes
    // the item data: choosing "Females" must yield data 2.
    SetComboListChooser([](const Worksheet&, int r, int c) {
        return r == 3 && c == 2 ? QStringLiteral("#1;Males|#2;Females") : QString();
    });
    int rebuilds = 0;
    // The handler raises ComboCloseupFlag around its work and checks it on entry. A nested call
    // made while the body runs therefore does nothing and is not counted.
    SetComboRebuildHandler([&](Worksheet& w, int r, int c, bool) {
        if (r == 3 && c == 2 && !w.ComboCloseupFlag) {
            w.ComboCloseupFlag = true;
            w.ComboVariableSex = w.SS.ComboData(w.SS.ComboIndex()).toInt();
            ++rebuilds;
            w.ComboCloseupFlag = false;
        }
    });
    // The double click must open a combo editor with its list already showing.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, centre(3, 2));
    auto* combo = qobject_cast<QComboBox*>(view()->editor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Females");
    // Pick "Females" in the open list with the keyboard.
    ASSERT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // The choice is committed by events that come after the Return; the short wait lets them run
    // before the checks.
    QTest::qWait(10);
    EXPECT_EQ(frm->SS.Text(3, 2), "Females");
    EXPECT_EQ(frm->ComboVariableSex, 2);
    EXPECT_GE(rebuilds, 1);
    EXPECT_FALSE(frm->SS.Editing());
}

TEST_F(WindowTest, AComboListClosedWithoutAChoiceChangesNothing) {
    frm->ComboCode = 10;
    frm->SS.SetCellBackColor(3, 2, kInput);
    frm->SS.SetText(3, 2, QStringLiteral("Males"));
    SetComboListChooser(
        [](const Worksheet&, int, int) { return QStringLiteral("#1;Males|#2;Females"); });
    frm->SS.Select(3, 2);
    // F2 opens the editor on the selected cell. Its current index starts at the item that matches
    // the cell's text, here index 0.
    key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(view()->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    // Closing the list without a choice must close the editor and leave "Males" in place.
    combo->hidePopup();
    QTest::qWait(10);
    EXPECT_FALSE(frm->SS.Editing());
    EXPECT_EQ(frm->SS.Text(3, 2), "Males");
}

// A Sex cell whose list is "Males", "Females", "Both sexes", selected and not yet edited.
class TypedComboTest : public WindowTest {
  protected:
    void SetUp() override {
        // The cell (3,2) becomes a three-item combo and is selected. No editor is open yet, so the
        // first typed letter is what opens one.
        WindowTest::SetUp();
        frm->ComboCode = 10;
        frm->SS.SetCellBackColor(3, 2, kInput);
        SetComboListChooser([](const Worksheet&, int r, int c) {
            return r == 3 && c == 2 ? QStringLiteral("#1;Males|#2;Females|#3;Both sexes")
                                    : QString();
        });
        frm->SS.Select(3, 2);
    }
    QComboBox* combo() const { return qobject_cast<QComboBox*>(view()->editor()); }
    // The item the open list shows highlighted, -1 for none.
    int highlighted() const {
        // The row selected in the open list's view is what the user sees highlighted, which can
        // differ from the combo's current index. An empty selection means nothing is highlighted.
        const QModelIndexList selected = combo()->view()->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.front().row();
    }
};

TEST_F(TypedComboTest, ALetterOpensTheListAtItsFirstItemAndEnterTakesIt) {
    // "f" matches only "Females", item 1; Return then takes it and closes the editor.
    type(QStringLiteral("f"));
    ASSERT_NE(combo(), nullptr);
    ASSERT_TRUE(combo()->view()->isVisible());
    EXPECT_EQ(highlighted(), 1);
    key(Qt::Key_Return);
    QTest::qWait(10);
    EXPECT_EQ(frm->SS.Text(3, 2), "Females");
    EXPECT_FALSE(frm->SS.Editing());
}

TEST_F(TypedComboTest, FurtherLettersRefineTheItem) {
    // "b" matches only "Both sexes", item 2.
    type(QStringLiteral("b"));
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(highlighted(), 2);
    frm->SS.SetText(3, 2, QString());
    key(Qt::Key_Escape);
    QTest::qWait(10);
    // The cell is selected again so the next letters open a fresh editor, instead of going to the
    // one Escape closed.
    frm->SS.Select(3, 2);
    // "m" and "ma" both match only "Males", item 0.
    type(QStringLiteral("ma"));
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(highlighted(), 0);
}

TEST_F(TypedComboTest, EscapeLeavesTheCellAsItWas) {
    frm->SS.SetText(3, 2, QStringLiteral("Both sexes"));
    type(QStringLiteral("f"));
    ASSERT_NE(combo(), nullptr);
    // Escape discards the highlighted "Females" and leaves the earlier "Both sexes".
    key(Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_FALSE(frm->SS.Editing());
    EXPECT_EQ(frm->SS.Text(3, 2), "Both sexes");
}

TEST_F(TypedComboTest, NoKeySetsAChoiceThatWasNeverHighlighted) {
    // A letter no item begins with highlights nothing; Enter then takes nothing.
    type(QStringLiteral("x"));
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(highlighted(), -1);
    // With nothing highlighted, Return must not write an item into the cell.
    key(Qt::Key_Return);
    QTest::qWait(10);
    EXPECT_EQ(frm->SS.Text(3, 2), "");
    // Escape then closes the editor, still without writing anything.
    key(Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_EQ(frm->SS.Text(3, 2), "");
    EXPECT_FALSE(frm->SS.Editing());
}

TEST_F(WindowTest, DeleteOnABlockIsUndoneAndNeverRevivesAnOlderEdit) {
    // The Year typed earlier, then a block of three cells emptied by Delete.
    frm->SS.Select(1, 1);
    type(QStringLiteral("1990"));
    key(Qt::Key_Return);
    // These values are set directly, not typed. After Delete empties the cells, the undo must
    // still bring "18" back.
    for (int r = 8; r <= 10; ++r) frm->SS.SetText(r, 1, QStringLiteral("18"));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centre(8, 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(10, 1));
    key(Qt::Key_Delete);
    for (int r = 8; r <= 10; ++r) ASSERT_EQ(frm->SS.Text(r, 1), "") << r;
    // The current cell is moved away from the block before undoing, so the undo has to reach rows
    // 8 to 10 by itself.
    frm->SS.Select(5, 5);
    // A single undo reverses only the Delete. The earlier "1990" edit must neither be undone nor
    // be applied again.
    mnuEditUndo_Click(TargetOf(*frm));
    for (int r = 8; r <= 10; ++r) EXPECT_EQ(frm->SS.Text(r, 1), "18") << r;
    EXPECT_EQ(frm->SS.Text(1, 1), "1990");
}

TEST_F(WindowTest, RightClickAsksForTheEditMenuWithoutMovingTheCell) {
    globals().PopupEditMenuFlag = false;
    // The right click lands on (20,4). It raises the global popup flag while the current cell
    // stays at (1,1).
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, centre(20, 4));
    EXPECT_TRUE(globals().PopupEditMenuFlag);
    EXPECT_EQ(at(), std::make_pair(1, 1));
}

TEST_F(WindowTest, ThePaneButtonAndCaption) {
    EXPECT_EQ(frm->cmdShowHideOutput->text(), "Show Document Output");
    EXPECT_FALSE(frm->docStyleOutputBox()->isVisible());
    const int gridHeight = view()->height();
    // The button shows the document output box, swaps its own text and gives up some of the grid's
    // height.
    QTest::mouseClick(frm->cmdShowHideOutput, Qt::LeftButton);
    EXPECT_TRUE(frm->docStyleOutputBox()->isVisible());
    EXPECT_EQ(frm->cmdShowHideOutput->text(), "Show Data Entry/Worksheet Output");
    EXPECT_LT(view()->height(), gridHeight);
    // The property setters reach the widgets: the output text goes into the box, the caption into
    // the window title.
    frm->DocStyleOutput.Text.Set(QStringLiteral("report line"));
    EXPECT_EQ(frm->docStyleOutputBox()->toPlainText(), "report line");
    frm->Caption.Set(QStringLiteral("Selected application is ICM    (Untitled1)"));
    EXPECT_EQ(frm->windowTitle(), "Selected application is ICM    (Untitled1)");
    frm->lblAppDesc.Set(QStringLiteral("Construction of a life table."));
}

TEST_F(WindowTest, LivesInAnMdiArea) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The child has no owner of its own. addSubWindow reparents it into the area, so the
    // stack-allocated area deletes it when the test ends.
    auto* child = new frmSS;
    child->Caption.Set(QStringLiteral("Selected application is LIFTB  (Untitled2)"));
    QMdiSubWindow* sub = area.addSubWindow(child);
    sub->show();
    QApplication::processEvents();
    EXPECT_EQ(sub->windowTitle(), "Selected application is LIFTB  (Untitled2)");
    // Here 2 gives a maximised frame. Restoring the frame must read back as 0, so the property
    // follows the frame in both directions.
    child->WindowState.Set(2);
    QApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());
    sub->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(child->WindowState.Get(), 0);
}

TEST(WorksheetInMainWindow, OpensAsTheActiveChildOfTheMainWindow) {
    // No fixture here. The main window is stored in globals because OpenWorksheetWindow must place
    // each new worksheet in that window's MDI area.
    kalv::test::application();
    auto* main = new frmMain;
    globals().MainForm = main;
    main->show();
    frmSS* first = OpenWorksheetWindow();
    frmSS* second = OpenWorksheetWindow();
    QApplication::processEvents();
    EXPECT_EQ(main->activeChildAs<frmSS>(), second);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    EXPECT_FALSE(second->parentWidget()->isMaximized());
    // The setting affects only windows opened afterwards: the second window, opened before it was
    // set, was checked unmaximised.
    globals().MaximizeWorksheets = 1;
    frmSS* third = OpenWorksheetWindow();
    QApplication::processEvents();
    EXPECT_TRUE(third->parentWidget()->isMaximized());
    EXPECT_EQ(main->activeChildAs<frmSS>(), third);
    // Closing a worksheet window closes its frame and deletes the worksheet.
    QPointer<frmSS> closing = first;
    // A bare processEvents does not run deferred deletions, so they are flushed explicitly. The
    // QPointer turns null once the worksheet is gone.
    first->parentWidget()->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    // The global is reset so later tests open unmaximised windows.
    globals().MaximizeWorksheets = 0;
    // Deleting the main window also deletes its MDI children.
    delete main;
}

// New, restored and cascaded worksheets show at least the design size of 7500 x 4050 twips,
// the grid filling the window below its labels; tiling still shares the workspace out.
TEST(WorksheetInMainWindow, OpensRestoresAndCascadesAtTheDesignSize) {
    kalv::test::application();
    auto* main = new frmMain;
    globals().MainForm = main;
    main->resize(1400, 1000);
    main->show();
    auto atLeastDesignSize = [](frmSS* form) {
        // Twips are 1/1440 inch, so at 96 dpi there are 15 twips per pixel. The design size is
        // then 500 by 270 pixels. The 1060 and 200 twips allow for the labels above and beside the
        // grid, and the extra pixel allows for rounding.
        const double perPixel = twipsPerPixelForDpi(form->logicalDpiY());
        const QSize design(pixelsFromTwips(7500, perPixel), pixelsFromTwips(4050, perPixel));
        EXPECT_GE(form->width(), design.width());
        EXPECT_GE(form->height(), design.height());
        const QRect grid = form->gridView()->geometry();
        EXPECT_GE(grid.height(), form->height() - pixelsFromTwips(1060, perPixel) - 1);
        EXPECT_GE(grid.width(), form->width() - pixelsFromTwips(200, perPixel) - 1);
    };
    frmSS* first = OpenWorksheetWindow();
    QApplication::processEvents();
    atLeastDesignSize(first);
    globals().MaximizeWorksheets = 1;
    frmSS* second = OpenWorksheetWindow();
    QApplication::processEvents();
    ASSERT_TRUE(second->parentWidget()->isMaximized());
    // A window opened maximised must restore to at least the design size.
    second->parentWidget()->showNormal();
    QApplication::processEvents();
    atLeastDesignSize(second);
    globals().MaximizeWorksheets = 0;
    // The first window is shrunk far below the design size; cascading must grow it back.
    first->parentWidget()->resize(150, 40);
    main->mdiArea()->cascadeSubWindows();
    QApplication::processEvents();
    atLeastDesignSize(first);
    atLeastDesignSize(second);
    delete main;
}

TEST_F(WindowTest, PaintsShadingTextAndSpilledLabels) {
    frm->SS.SetText(2, 1, QStringLiteral("Estimation of single-year probabilities"));
    frm->SS.SetNumber(9, 1, 0.25);
    frm->SS.SetColFormat(1, QStringLiteral("0.000"));
    frm->SS.Select(9, 1);
    // The grab is in the form's coordinates. Cell rectangles are in viewport coordinates, so they
    // are shifted by the viewport's position within the form.
    const QImage image = frm->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // An input cell shows the input colour, a protected one the protected colour.
    const QPoint offset = view()->mapTo(frm.get(), view()->viewport()->pos());
    // (10,1) is an input cell with no text that is not the current cell, so its fill shows only
    // the input colour. (12,5) lies in the protected block.
    const QRect input = view()->cellRect(10, 1).translated(offset);
    const QRect shaded = view()->cellRect(12, 5).translated(offset);
    EXPECT_EQ(fromQColor(image.pixelColor(input.center() + QPoint(input.width() / 3, 0))), kInput);
    EXPECT_EQ(fromQColor(image.pixelColor(shaded.center())), kProtected);
    // The image is saved only when this environment variable names a directory.
    if (const char* dir = std::getenv("KALV_SCREENSHOT_DIR"))
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/worksheet_window.png"));
}

// Searches every descendant QLabel and returns the first whose text matches exactly, or nullptr if
// none does.
QLabel* labelWithText(QWidget& window, const QString& text) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

// Each caption and its value keep their designed places, and a caption wider than its place in
// the window's type pushes its value to the right instead of running under it.
TEST_F(WindowTest, FileLabelsNeverOverlap) {
    frm->lblInputString.Set(QStringLiteral("/data/Untitled.KVL"));
    frm->lblFileDate.Set(QStringLiteral("12 December 2026"));
    const double perPixel = twipsPerPixelForDpi(frm->logicalDpiY());
    // A size of 0 keeps the window's own font. 11 and 20 points enlarge it, and at 20 points the
    // captions can outgrow their designed places.
    for (const double points : {0.0, 11.0, 20.0}) {
        SCOPED_TRACE(points);
        if (points > 0) {
            QFont larger = frm->font();
            larger.setPointSizeF(points);
            frm->setFont(larger);
        }
        QApplication::processEvents();
        for (const auto& [caption, value] : {std::pair{"Input File Name:", "/data/Untitled.KVL"},
                                             std::pair{"When last updated:", "12 December 2026"}}) {
            QLabel* c = labelWithText(*frm, QString::fromLatin1(caption));
            QLabel* v = labelWithText(*frm, QString::fromLatin1(value));
            ASSERT_TRUE(c && v) << caption;
            // The caption stays at 120 twips at every size, and neither label is narrower than its
            // text needs.
            EXPECT_EQ(c->x(), pixelsFromTwips(120, perPixel));
            EXPECT_GE(c->width(), c->sizeHint().width()) << caption;
            // right() is the caption's last pixel column, so the value must start at least one
            // pixel past it.
            EXPECT_LT(c->geometry().right(), v->x()) << caption;
            EXPECT_GE(v->width(), v->sizeHint().width()) << value;
            if (points == 0) {
                // Only at the window's own font does the value keep its designed place at 1680
                // twips; at larger sizes it may move right.
                EXPECT_EQ(v->x(), pixelsFromTwips(1680, perPixel)) << value;
            }
        }
    }
}

// The description is centred; one too long for the window reads from its start.
TEST_F(WindowTest, ALongDescriptionReadsFromItsStart) {
    frm->lblAppDesc.Set(QStringLiteral("Construction of a life table."));
    // The label is found by its short text and then watched as the longer texts are set on it.
    QLabel* shortOne = labelWithText(*frm, QStringLiteral("Construction of a life table."));
    ASSERT_NE(shortOne, nullptr);
    EXPECT_TRUE(shortOne->alignment() & Qt::AlignHCenter);
    const QString longOne = QStringLiteral("Estimates of infant mortality ") + QString(300, u'x');
    frm->lblAppDesc.Set(longOne);
    // "Estimates of infant mortality" is 29 characters. The elided text keeps them, ends in the
    // ellipsis character U+2026 and switches to left alignment.
    EXPECT_EQ(shortOne->text().left(29), longOne.left(29));
    EXPECT_TRUE(shortOne->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(shortOne->alignment() & Qt::AlignLeft);
    frm->resize(8000, 600);  // wide enough for all of it
    QApplication::processEvents();
    // At 8000 pixels wide the whole text fits, so it shows unelided.
    EXPECT_EQ(shortOne->text(), longOne);
}

// A description a little too long for the window (QFIVE's in a maximised worksheet) reads whole
// in a type no smaller than 7.5 points; a far longer one still ends in an ellipsis.
TEST_F(WindowTest, ADescriptionALittleTooLongReadsWholeInASmallerType) {
    const QString qfive = QStringLiteral(
        "Estimates of infant mortality and under 5 mortality by applying the two versions of the "
        "Brass method: the Trussell version based on the Coale-Dememy model life tables and the "
        "Palloni-Heligman version based on the Orvanta model life tables.");
    frm->lblAppDesc.Set(QStringLiteral("Construction of a life table."));
    QLabel* label = labelWithText(*frm, QStringLiteral("Construction of a life table."));
    ASSERT_NE(label, nullptr);
    // "needed" is the text's width in the description font, which the comments put at 9 points.
    const int needed = QFontMetrics(AppDescriptionFont()).horizontalAdvance(qfive);
    // The label is the window's width less 240 twips: 95% of what the text needs at 9 points.
    frm->resize(needed * 95 / 100 + pixelsFromTwips(240, twipsPerPixelForDpi(frm->logicalDpiY())),
                600);
    // For example, if the text needs 2000 pixels, the label gets 1900. A type of about 8.6 points
    // then fits, which is within the 7.5 floor.
    QApplication::processEvents();
    frm->lblAppDesc.Set(qfive);
    EXPECT_EQ(label->text(), qfive);
    EXPECT_LT(label->font().pointSizeF(), 9);
    EXPECT_GE(label->font().pointSizeF(), 7.5);
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(qfive), label->width());

    // Doubled, the text would need about 4000 pixels at 9 points. Even at 7.5 points that is still
    // far over 1900, so the label falls back to 9 points and an ellipsis.
    frm->lblAppDesc.Set(qfive + qfive);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label->font().pointSizeF(), 9);
}

// A box around two cells beside a range that asks for the same boundary: each boundary shows
// one black line, where the grid line would be, and none inside the cells.
TEST_F(WindowTest, PaintsOneLineOnEachBoundary) {
    frm->SS.Select(12, 2, 13, 3);
    // The same border call is applied to (12,2) to (13,3) and to (12,4) to (12,5). The two ranges
    // meet at the boundary between columns 3 and 4.
    frm->SS.CellBorder(0, 1, 1, 1, 1, 0, 0);
    frm->SS.Select(12, 4, 12, 5);
    frm->SS.CellBorder(0, 1, 1, 1, 1, 0, 0);
    frm->SS.Select(1, 1);
    const QImage image = frm->grab().toImage();
    const QPoint offset = view()->mapTo(frm.get(), view()->viewport()->pos());
    // Only exact black counts, so grid lines and shading are not mistaken for borders.
    auto black = [&](int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 0); };
    // Across row 12 from the left of column 2 to the right of column 5.
    const QRect row12 = view()->cellRect(12, 2).united(view()->cellRect(12, 5)).translated(offset);
    std::vector<int> vertical;
    // The scan runs two pixels past each end of row 12. Black columns are expected only at the
    // right edges of columns 1, 3 and 5. A shared boundary must appear once, and no line may fall
    // inside the cells.
    for (int x = row12.left() - 2; x <= row12.right() + 2; ++x)
        if (black(x, row12.center().y())) vertical.push_back(x - offset.x());
    EXPECT_EQ(vertical,
              (std::vector<int>{view()->cellRect(12, 1).right(), view()->cellRect(12, 3).right(),
                                view()->cellRect(12, 5).right()}));
    // Down column 2 from above row 12 to below row 13.
    const QRect col2 = view()->cellRect(12, 2).united(view()->cellRect(13, 2)).translated(offset);
    std::vector<int> horizontal;
    // Down column 2 the only black rows are the bottom of row 11 and the bottom of row 13. The box
    // draws no line between rows 12 and 13.
    for (int y = col2.top() - 2; y <= col2.bottom() + 2; ++y)
        if (black(col2.center().x(), y)) horizontal.push_back(y - offset.y());
    EXPECT_EQ(horizontal, (std::vector<int>{view()->cellRect(11, 2).bottom(),
                                            view()->cellRect(13, 2).bottom()}));
}

}  // namespace
}  // namespace kalv::app
