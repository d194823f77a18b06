// The editing commands as the main window runs them: its menu items and toolbar buttons on the
// active worksheet window, a child window that is not a worksheet, and the timer serving a find
// request.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>

#include "../shell/window_fixture.h"
#include "common/message_box.h"
#include "edit/clipboard.h"
#include "program/commands.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"

namespace kalv::test {
namespace {

using app::Command;
using app::globals;

// Each test gets a main window from the fixture with one worksheet window added, 50 rows by 10
// columns with column 0 in the protected colour. The combo rebuild handler is cleared first, so
// the commands change only the cells.
class EditMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        app::SetComboRebuildHandler(nullptr);
        sheet = fixture.addWorksheet(QStringLiteral("Selected application is ICM"));
        sheet->SS.SetRows(50);
        sheet->SS.SetCols(10);
        sheet->SS.SetCellBackColor(0, 0, 49, 0, globals().ProtectedCellColor);
    }
    // Looks the action up by its object name on the main window. When none is found, the assertion
    // records a fatal failure naming the item and returns from this helper without triggering
    // anything.
    void trigger(const char* item) {
        QAction* action = fixture.main->menuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    MainWindowFixture fixture;
    app::MemoryClipboard board;
    app::RecordedMessageBoxes boxes;
    app::frmSS* sheet = nullptr;
};

// Paste at (5,3) lays the copied "a" and "b" across the row, and Paste transposed at the same
// anchor puts "b" below "a" instead. Clearing (2,0) to (2,2) empties (2,1) while the protected
// column 0 stays. Select All starts at row 1, below the heading row.
TEST_F(EditMenu, CopyPasteClearAndUndoOnTheActiveWorksheet) {
    sheet->SS.SetText(2, 1, QStringLiteral("a"));
    sheet->SS.SetText(2, 2, QStringLiteral("b"));
    sheet->SS.Select(2, 1, 2, 2);
    fixture.main->DispatchToolbarButton(QStringLiteral("Copy"));
    EXPECT_EQ(board.text(), QString("a\tb"));

    sheet->SS.Select(5, 3);
    trigger("mnuEditPaste");
    EXPECT_EQ(sheet->SS.Text(5, 3), QString("a"));
    EXPECT_EQ(sheet->SS.Text(5, 4), QString("b"));

    sheet->SS.Select(5, 3);
    trigger("mnuEditPasteSpecial");
    EXPECT_EQ(sheet->SS.Text(6, 3), QString("b"));

    sheet->SS.Select(2, 0, 2, 2);
    trigger("mnuClearSelection");
    EXPECT_EQ(sheet->SS.Text(2, 1), QString());
    trigger("mnuEditUndo");
    EXPECT_EQ(sheet->SS.Text(2, 1), QString("a"));

    trigger("mnuSelectAll");
    EXPECT_EQ(sheet->SS.Selection(), (app::CellRange{1, 0, 49, 9}));
    EXPECT_TRUE(boxes.shown.empty());
}

// For a window that is not a worksheet, only Copy and Select All answer with a message. Undo and
// Find show none, which the exact two-item list checks.
TEST_F(EditMenu, AChildWindowThatIsNoWorksheet) {
    QMdiSubWindow* frame = fixture.main->addChildWindow(new QLabel(QStringLiteral("picture")));
    frame->show();
    fixture.main->mdiArea()->setActiveSubWindow(frame);
    fixture.main->DispatchToolbarButton(QStringLiteral("Copy"));
    trigger("mnuSelectAll");
    trigger("mnuEditUndo");
    trigger("mnuEditFind");
    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{
                  "Toolbar icon \"Copy\" is for copying from active worksheets.",
                  "Menu item \"Select All\" is for selecting from active worksheets.",
              }));
}

// The timer serves a find request once, on the active worksheet.
TEST_F(EditMenu, TheTimerServesTheFindRequest) {
    sheet->SS.SetText(12, 2, QStringLiteral("target"));
    sheet->SS.Select(1, 0);
    app::Globals& g = globals();
    // A pointer of -1 and the selection at (1,0) make the search start from the top. The tick that
    // serves the request clears its flag, so the next tick searches nothing.
    g.FindCellPointer = -1;
    g.FindText = QStringLiteral("TARGET");
    g.FindInWorksheet = true;
    g.FindRequestFlag = true;
    fixture.main->Timer1_Timer();
    EXPECT_FALSE(g.FindRequestFlag);
    EXPECT_EQ(sheet->SS.Row(), 12);
    EXPECT_EQ(sheet->SS.Col(), 2);
    sheet->SS.Select(1, 0);
    fixture.main->Timer1_Timer();  // no request, no search
    EXPECT_EQ(sheet->SS.Row(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace kalv::test
