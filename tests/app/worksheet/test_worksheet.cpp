// The worksheet's handlers without a screen: protection, the Undo record, the modified flag,
// Tab and Shift+Tab through the Tab list, Enter, Delete, the cell marker, the mouse, the
// combo hand-over to the application layer, and the window's layout in twips.
#include <gtest/gtest.h>

#include <vector>

#include "common/colour.h"
#include "program/globals.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet.h"
#include "../cell_colours.h"

namespace kalv::app {
namespace {

using kalv::app::test::kInput;
using kalv::app::test::kProtected;

// A worksheet shaped like a new ICM worksheet: rows 1 to 15 protected, the title (1,1) and the
// three inputs (8,1) to (10,1) input-coloured.
class IcmSheet : public ::testing::Test {
  protected:
    // The program-wide Tab order table is built first so that TabIndex 9 finds its list; the
    // protected rectangle covers rows 1 to 15 and columns 0 to 9, then the title and the three
    // inputs are recoloured over it.
    void SetUp() override {
        BuildTabOrderTable();
        ws.SS.SetRows(50);
        ws.SS.SetCols(10);
        // Row 0 is 90 twips high, so with the default 255-twip rows the top of row r sits at 90 +
        // (r − 1) × 255; the cell marker case relies on this.
        ws.SS.SetRowHeight(0, 90);
        ws.TabIndex = 9;
        ws.SS.SetCellBackColor(1, 0, 15, 9, kProtected);
        for (int r : {1, 8, 9, 10}) ws.SS.SetCellBackColor(r, 1, kInput);
        ws.SS.SetText(8, 0, QStringLiteral("Label"));
        ws.SS.Select(1, 1);
        // Cleared last, because the SetText above is a program write and has already set the
        // modified flag.
        ws.EditFlag = false;
    }
    // The current cell as (row, column), the form the expected stops are written in.
    std::pair<int, int> at() const { return {ws.SS.Row(), ws.SS.Col()}; }
    Worksheet ws;
};

// From the title, forward Tab runs 8, 9, 10, wraps to the title and goes on to 8; Shift+Tab runs
// the same list in reverse.
TEST_F(IcmSheet, TabWalksTheInputCellsAndWraps) {
    const std::vector<std::pair<int, int>> forward{{8, 1}, {9, 1}, {10, 1}, {1, 1}, {8, 1}};
    for (auto expected : forward) {
        ws.PressKey(kKeyTab);
        EXPECT_EQ(at(), expected);
    }
    ws.SS.Select(1, 1);
    const std::vector<std::pair<int, int>> backward{{10, 1}, {9, 1}, {8, 1}, {1, 1}};
    for (auto expected : backward) {
        ws.PressKey(kKeyTab, kShiftKey);
        EXPECT_EQ(at(), expected);
        EXPECT_EQ(ws.LeftTabRow, -1);  // the target is held only between key down and up
    }
}

// With (9,1) recoloured protected, Tab passes over it in both directions, so 8 and 10 become
// neighbours.
TEST_F(IcmSheet, TabSkipsEntriesThatAreNotInputColoured) {
    ws.SS.SetCellBackColor(9, 1, kProtected);
    ws.SS.Select(8, 1);
    ws.PressKey(kKeyTab);
    EXPECT_EQ(at(), std::make_pair(10, 1));
    ws.PressKey(kKeyTab, kShiftKey);
    EXPECT_EQ(at(), std::make_pair(8, 1));
}

// (30,4) is in no list entry, so Tab lands on the title, the first input-coloured entry, and
// Shift+Tab lands on (10,1), the first input-coloured entry reached backwards.
TEST_F(IcmSheet, FromACellOutsideTheListTabStartsAtEitherEnd) {
    ws.SS.Select(30, 4);
    ws.PressKey(kKeyTab);
    EXPECT_EQ(at(), std::make_pair(1, 1));
    ws.SS.Select(30, 4);
    ws.PressKey(kKeyTab, kShiftKey);
    EXPECT_EQ(at(), std::make_pair(10, 1));
}

TEST_F(IcmSheet, TabGivesUpOnTheLastEntryTriedWhenNoInputCellIsLeft) {
    // Recolouring the whole block takes the title and the three inputs out of reach too, so no
    // entry qualifies.
    ws.SS.SetCellBackColor(1, 0, 15, 9, kProtected);
    ws.SS.Select(1, 1);
    ws.PressKey(kKeyTab);
    // 1001 steps through four entries from position 1 end on position 2 (8,1).
    EXPECT_EQ(at(), std::make_pair(8, 1));
}

// Tab walks on other layouts: each case colours its input cells, fills key cells, starts at a
// cell and presses Tab (or Shift+Tab) once for each expected stop.
TEST(TabWalk, ListsWrapAndEmptyBlockRowsAreSkipped) {
    // Built here as well, since this case runs without the fixture's SetUp.
    BuildTabOrderTable();
    // app is the value put in TabIndex, shift is the modifier passed with each Tab, and stops are
    // the cells expected after each press, in order.
    struct Walk {
        const char* name;
        int app;
        std::vector<std::pair<int, int>> inputs;  // besides the title (1,1)
        std::vector<std::pair<int, int>> keys;    // key cells holding a text
        std::pair<int, int> start;
        int shift;
        std::vector<std::pair<int, int>> stops;
    };
    std::vector<std::pair<int, int>> bestftInputs;
    // Rows 11 to 28 in columns 1 and 2 give 36 input cells ending at (28,2), so from (27,2) one
    // Tab reaches the last entry and the next wraps to the title.
    for (int r = 11; r <= 28; ++r) bestftInputs.insert(bestftInputs.end(), {{r, 1}, {r, 2}});
    // In the BENHR cases a block row takes part only when its key cell in column 0 holds text:
    // with (29,0) empty, Tab from (28,1) jumps to (7,2); with it filled, (29,1) is a stop; going
    // backwards from (7,2), the empty row is skipped too. For PRESTO the key is column 4, so
    // (25,5) is a stop and (26,5) is not.
    const Walk walks[] = {
        {"BESTFT last entry and wrap", 2, bestftInputs, {}, {27, 2}, kShiftNone, {{28, 2}, {1, 1}}},
        {"BENHR empty key row",
         1,
         {{28, 1}, {29, 1}, {7, 2}},
         {{28, 0}},
         {28, 1},
         kShiftNone,
         {{7, 2}, {1, 1}, {28, 1}}},
        {"BENHR filled key row",
         1,
         {{28, 1}, {29, 1}, {7, 2}},
         {{28, 0}, {29, 0}},
         {28, 1},
         kShiftNone,
         {{29, 1}, {7, 2}}},
        {"BENHR backwards over an empty key row",
         1,
         {{28, 1}, {29, 1}, {7, 2}},
         {{28, 0}},
         {7, 2},
         kShiftKey,
         {{28, 1}, {1, 1}, {7, 2}}},
        {"PRESTO block keyed by column 4",
         13,
         {{22, 2}, {25, 5}, {26, 5}, {9, 6}},
         {{25, 4}},
         {22, 2},
         kShiftNone,
         {{25, 5}, {9, 6}}},
    };
    // A fresh worksheet for each case keeps the colours and texts of one layout out of the next.
    for (const Walk& w : walks) {
        Worksheet ws;
        ws.SS.SetRows(60);
        ws.SS.SetCols(22);
        ws.TabIndex = w.app;
        // Protected over rows 1 to 45 and columns 0 to 21, so only the listed cells and the title
        // are input-coloured.
        ws.SS.SetCellBackColor(1, 0, 45, 21, kProtected);
        ws.SS.SetCellBackColor(1, 1, kInput);
        for (auto [r, c] : w.inputs) ws.SS.SetCellBackColor(r, c, kInput);
        for (auto [r, c] : w.keys) ws.SS.SetText(r, c, QStringLiteral("x"));
        ws.SS.Select(w.start.first, w.start.second);
        for (auto stop : w.stops) {
            // Each press starts where the previous one stopped, so one wrong stop shifts every
            // later comparison.
            ws.PressKey(kKeyTab, w.shift);
            EXPECT_EQ(std::make_pair(ws.SS.Row(), ws.SS.Col()), stop) << w.name;
        }
    }
}

// With Ctrl held, the Tab list is not used, and the grid's own Tab moves one column to the right.
TEST_F(IcmSheet, CtrlTabIsLeftToTheGrid) {
    ws.SS.Select(1, 1);
    ws.PressKey(kKeyTab, kCtrlKey);
    EXPECT_EQ(at(), std::make_pair(1, 2));
}

// (8,0) is protected-coloured and holds "Label": typing and double-click open no editor, Delete
// leaves the text, and nothing marks the worksheet modified.
TEST_F(IcmSheet, ProtectedCellsRefuseTypingDoubleClickAndDelete) {
    ws.SS.Select(8, 0);
    ws.TypeText(QStringLiteral("x"));
    EXPECT_FALSE(ws.SS.Editing());
    ws.SS_DblClick();
    EXPECT_FALSE(ws.SS.Editing());
    ws.PressKey(kKeyDelete);
    EXPECT_EQ(ws.SS.Text(8, 0), "Label");
    EXPECT_FALSE(ws.EditFlag);
}

// The selection covers rows 7 to 9 of column 1. Row 7 lies in the protected block and keeps its
// text, rows 8 and 9 are input-coloured and are emptied, and (20,3) lies outside the selection.
TEST_F(IcmSheet, DeleteEmptiesTheUnprotectedCellsOfTheSelection) {
    for (int r = 7; r <= 9; ++r) ws.SS.SetText(r, 1, QStringLiteral("5"));
    ws.SS.SetText(20, 3, QStringLiteral("out"));
    ws.EditFlag = false;
    ws.SS.Select(9, 1, 7, 1);  // selected upwards: the rectangle is what counts
    ws.PressKey(kKeyDelete);
    EXPECT_EQ(ws.SS.Text(7, 1), "5");  // protected
    EXPECT_EQ(ws.SS.Text(8, 1), "");
    EXPECT_EQ(ws.SS.Text(9, 1), "");
    EXPECT_EQ(ws.SS.Text(20, 3), "out");
    // Emptying at least one cell marks the worksheet modified.
    EXPECT_TRUE(ws.EditFlag);
}

// The first typed text opens the editor and the second is appended, giving "0.05"; the cell was
// empty before, so RestoreBeforeEdit is empty.
TEST_F(IcmSheet, TypingEditsTheCellAndEnterGoesToTheCellBelow) {
    ws.SS.Select(8, 1);
    ws.TypeText(QStringLiteral("0"));
    ws.TypeText(QStringLiteral(".05"));
    ASSERT_TRUE(ws.SS.Editing());
    EXPECT_EQ(ws.RestoreBeforeEdit, "");
    ws.PressKey(kKeyReturn);
    EXPECT_FALSE(ws.SS.Editing());
    EXPECT_EQ(ws.SS.Text(8, 1), "0.05");
    EXPECT_EQ(at(), std::make_pair(9, 1));
    EXPECT_TRUE(ws.EditFlag);
    // The Undo record names the edited cell, not the one Enter went to.
    EXPECT_EQ(ws.RestoreCode, 1);
    EXPECT_EQ(ws.RestoreRow, 8);
    EXPECT_EQ(ws.RestoreCol, 1);
    EXPECT_EQ(ws.RestoreCell, "");
    // No combo list was involved in this edit.
    EXPECT_FALSE(ws.IsComboBox);
}

// The grid has 50 rows, so row 49 is the last one and Enter has no row below to move to.
TEST_F(IcmSheet, EnterOnTheLastRowOnlyEndsTheEdit) {
    ws.SS.Select(49, 3);
    ws.TypeText(QStringLiteral("7"));
    ws.PressKey(kKeyReturn);
    EXPECT_EQ(ws.SS.Text(49, 3), "7");
    EXPECT_EQ(at(), std::make_pair(49, 3));
}

// Tab and Shift+Tab commit the editor's text and then follow the Tab list: (8,1) to (9,1) and
// back.
TEST_F(IcmSheet, TabInsideTheEditorEndsTheEditAndMovesOn) {
    ws.SS.Select(8, 1);
    ws.TypeText(QStringLiteral("12"));
    ws.PressKey(kKeyTab);
    EXPECT_EQ(ws.SS.Text(8, 1), "12");
    EXPECT_EQ(at(), std::make_pair(9, 1));
    ws.TypeText(QStringLiteral("3"));
    ws.PressKey(kKeyTab, kShiftKey);
    EXPECT_EQ(ws.SS.Text(9, 1), "3");
    EXPECT_EQ(at(), std::make_pair(8, 1));
}

// The first edit stores "old" as the cell's Undo text. The second edit types the text the cell
// already holds, so no change is recorded and the hand-set code 2 survives.
TEST_F(IcmSheet, RetypingTheSameTextLeavesTheUndoRecord) {
    ws.SS.SetText(9, 1, QStringLiteral("old"));
    ws.SS.Select(9, 1);
    ws.TypeText(QStringLiteral("new"));
    ws.PressKey(kKeyReturn);
    ASSERT_EQ(ws.RestoreCell, "old");
    ws.RestoreCode = 2;  // an editing command took a snapshot since
    ws.SS.Select(9, 1);
    ws.TypeText(QStringLiteral("new"));
    ws.PressKey(kKeyReturn);
    EXPECT_EQ(ws.RestoreCell, "old");
    EXPECT_EQ(ws.RestoreCode, 2);
    EXPECT_EQ(ws.RestoreRow, 9);
}

// Escape drops the typed text: the cell, the modified flag and the empty Undo record all stay as
// they were.
TEST_F(IcmSheet, EscapeLeavesTheCellAsItWas) {
    ws.SS.SetText(9, 1, QStringLiteral("old"));
    ws.EditFlag = false;
    ws.SS.Select(9, 1);
    ws.TypeText(QStringLiteral("new"));
    ws.PressKey(kKeyEscape);
    EXPECT_EQ(ws.SS.Text(9, 1), "old");
    EXPECT_FALSE(ws.EditFlag);
    EXPECT_EQ(ws.RestoreCode, 0);
}

// Program writes set the modified flag, not only typing.
TEST_F(IcmSheet, ProgramWritesMarkTheWorksheetModified) {
    ws.SS.SetText(30, 2, QStringLiteral("result"));
    EXPECT_TRUE(ws.EditFlag);
}

// A first argument of 1 leaves the edit-menu flag alone; 2 sets it.
TEST_F(IcmSheet, RightButtonReleaseAsksForTheEditMenu) {
    globals().PopupEditMenuFlag = false;
    ws.SS_MouseUp(1, 0, 100, 100);
    EXPECT_FALSE(globals().PopupEditMenuFlag);
    ws.SS_MouseUp(2, 0, 100, 100);
    EXPECT_TRUE(globals().PopupEditMenuFlag);
}

// The 30 characters take 2760 twips and spill over columns 2 to 4 of row 20. After Right, the
// current cell is (20,3), and the marker runs along the bottom of row 20, at 90 + 19 × 255 + 255 =
// 5190, from 3 × 1020 = 3060 to 4080, which is the span of column 3.
TEST_F(IcmSheet, TheCellMarkerShowsUnderLaterColumnsOfASpillingLabel) {
    ws.SS.SetClientSize(12000, 20000);        // everything in view: grid and view coordinates agree
    ws.SS.SetText(20, 2, QString(30, u'x'));  // covers columns 2 to 4 without a screen
    ws.SS.Select(20, 2);
    EXPECT_FALSE(ws.CellMarkerLine.Visible);  // the range's first column
    ws.PressKey(kKeyRight);
    ASSERT_TRUE(ws.CellMarkerLine.Visible);
    const int top = 90 + 19 * 255;
    EXPECT_EQ(ws.CellMarkerLine.Y1, top + 255);
    EXPECT_EQ(ws.CellMarkerLine.X1, 3 * 1020);
    EXPECT_EQ(ws.CellMarkerLine.X2, 4 * 1020);
    ws.SS.SetClientSize(3000, 2000);
    ws.SS.ShowCell(45, 3);  // scrolling hides it until the current cell moves
    EXPECT_FALSE(ws.CellMarkerLine.Visible);
    // Back on (20,2), the range's first column, which never shows the marker.
    ws.PressKey(kKeyLeft);
    EXPECT_FALSE(ws.CellMarkerLine.Visible);
    // A number never spills, so (20,1) is a one-cell range.
    ws.SS.SetText(20, 1, QStringLiteral("1.5"));  // a single cell shows no marker
    ws.SS.Select(20, 1);
    EXPECT_FALSE(ws.CellMarkerLine.Visible);
}

// TabIndex 0 selects no application list, so Tab from (3,9), the last of ten columns, wraps to the
// next row's first column as the plain grid does.
TEST_F(IcmSheet, AWorksheetOfNoApplicationTabsLikeThePlainGrid) {
    ws.TabIndex = 0;
    ws.SS.Select(3, 9);
    ws.PressKey(kKeyTab);
    EXPECT_EQ(at(), std::make_pair(4, 0));
}

// Combo handling hands over to the application layer through the two program-wide hooks.
class ComboSheet : public IcmSheet {
  protected:
    // Only (3,2) gets a list, and only while ComboCode is 10; elsewhere the chooser returns an
    // empty string.
    void SetUp() override {
        IcmSheet::SetUp();
        ws.ComboCode = 10;
        ws.SS.SetCellBackColor(3, 2, kInput);
        SetComboListChooser([](const Worksheet& w, int r, int c) {
            if (w.ComboCode == 10 && r == 3 && c == 2) return QStringLiteral("#1;Males|#2;Females");
            return QString();
        });
        // Each call is recorded before the ComboCloseupFlag guard, so re-entrant calls show up in
        // calls even though they return at once.
        SetComboRebuildHandler([this](Worksheet& w, int r, int c, bool finish) {
            calls.push_back({r, c, finish ? 1 : 0, w.SS.ComboIndex()});
            if (w.ComboCloseupFlag) return;
            w.ComboCloseupFlag = true;
            w.ComboVariableIndex = w.SS.ComboIndex();
            // Commit the choice by moving the current row away and back.
            const int row = w.SS.Row();
            // Moving the current cell ends the open edit, so the chosen text reaches the cell;
            // moving back to row leaves the current cell where the choice was made.
            w.SS.SetRow(row + 1);
            w.SS.SetRow(row);
            // The item's code becomes the stored value, e.g. "2" for Females.
            if (r == 3 && c == 2) w.ComboVariableSex = w.SS.ComboData(w.ComboVariableIndex).toInt();
            w.ComboCloseupFlag = false;
        });
    }
    // Both hooks are program-wide and capture this fixture, so they are cleared before it is
    // destroyed.
    void TearDown() override {
        SetComboListChooser(nullptr);
        SetComboRebuildHandler(nullptr);
    }
    // finish is stored as 0 or 1 so that whole calls compare with the defaulted ==.
    struct Call {
        int row, col, finish, index;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

// Opening the editor asks the chooser for the cell's list: (3,2) gets it while ComboCode is 10,
// loses it when ComboCode is 0, and (8,1) gets none.
TEST_F(ComboSheet, BeforeEditOffersTheCellsListOnlyWhileComboCodeIsSet) {
    ws.SS.Select(3, 2);
    ASSERT_TRUE(ws.SS.EditCell());
    EXPECT_EQ(ws.SS.ComboList(), "#1;Males|#2;Females");
    EXPECT_TRUE(ws.CheckIfCombo);
    ws.SS.CancelEdit();
    ws.ComboCode = 0;
    ASSERT_TRUE(ws.SS.EditCell());
    EXPECT_EQ(ws.SS.ComboList(), "");
    EXPECT_FALSE(ws.CheckIfCombo);
    ws.SS.CancelEdit();
    ws.ComboCode = 10;
    ws.SS.Select(8, 1);
    ASSERT_TRUE(ws.SS.EditCell());
    EXPECT_EQ(ws.SS.ComboList(), "");
}

// Item 1 is "#2;Females": the cell shows the text, the stored value is the code 2, and the current
// cell ends back on (3,2).
TEST_F(ComboSheet, AChoiceRebuildsOnceAndIsStoredAsItsCode) {
    ws.SS.Select(3, 2);
    ASSERT_TRUE(ws.SS.EditCell());
    ws.SS.ChooseComboItem(1);
    EXPECT_EQ(ws.SS.Text(3, 2), "Females");
    EXPECT_EQ(ws.ComboVariableSex, 2);
    EXPECT_EQ(ws.ComboVariableIndex, 1);
    EXPECT_EQ(at(), std::make_pair(3, 2));
    EXPECT_TRUE(ws.EditFlag);
    EXPECT_TRUE(ws.IsComboBox);
    // The list's close-up, then the commit's cell change stopping at the guard.
    EXPECT_EQ(calls, (std::vector<Call>{{3, 2, 1, 1}, {3, 2, 0, 1}}));
}

// "Males" is item 0 of the list with code 1; "Unknown" is no item, so the handler sees index −1.
TEST_F(ComboSheet, AProgramWriteRebuildsWithTheCodeOfTheWrittenText) {
    ws.SS.SetText(3, 2, QStringLiteral("Males"));
    EXPECT_EQ(ws.ComboVariableSex, 1);
    ws.SS.SetText(3, 2, QStringLiteral("Unknown"));
    EXPECT_EQ(calls.back().index, -1);
    ws.ComboCode = 0;  // a file being read: no rebuild
    calls.clear();
    ws.SS.SetText(3, 2, QStringLiteral("Females"));
    EXPECT_TRUE(calls.empty());
}

// A key typed into a combo cell opens the editor, but its character does not reach the edit text.
TEST_F(ComboSheet, TypingIntoAComboCellOpensItsListAndTypesNothing) {
    ws.SS.Select(3, 2);
    ws.TypeText(QStringLiteral("F"));
    EXPECT_TRUE(ws.SS.Editing());
    EXPECT_EQ(ws.SS.EditText(), "");
}

// --- the window without a screen ---------------------------------------------------------

TEST(WorksheetWindow, StartValues) {
    // Read when the worksheet is built: 40 percent becomes the share 0.4.
    globals().PctShowDocOutput = 40;
    Worksheet ws;
    EXPECT_EQ(ws.PctShowOutput, 0.4);
    EXPECT_EQ(ws.PrevPct, 0.0);
    EXPECT_FALSE(ws.ShowHideOutput);
    EXPECT_FALSE(ws.DocStyleOutput.Visible.Get());
    EXPECT_EQ(ws.cmdShowHideOutputCaption.Get(), "Show Document Output");
    EXPECT_EQ(ws.LeftTabRow, -1);
    EXPECT_EQ(ws.LeftTabCol, -1);
    EXPECT_EQ(ws.UndoComboIndex1, -1);
    EXPECT_EQ(ws.UndoComboIndex11, -1);
    EXPECT_EQ(ws.RestoreCode, 0);
    EXPECT_EQ(ws.ComboVariableSex, 0);
    EXPECT_EQ(ws.Caption.Get(), "KALVENO 4.3 data entry screen");
    EXPECT_EQ(ws.lblInputString.Get(), "none");
}

// With ScaleHeight 6060 the grid starts at 960. With the pane shown, the grid is 5000 × (1 −
// share) high, and the pane starts 100 below the grid and ends 100 above the bottom. For share
// 0.5: grid 2500, pane top 960 + 2500 + 100 = 3560, pane height 6060 − 100 − 3560 = 2400. The grid
// is 9000 − 200 wide and the pane 9000 − 180.
TEST(WorksheetWindow, LayoutAndDocumentPane) {
    Worksheet ws;
    ws.ScaleWidth = 9000;
    ws.ScaleHeight = 6060;  // 5000 twips below the grid's top
    struct Case {
        double share;
        bool shown;
        int gridHeight, paneTop, paneHeight;
    };
    const Case cases[] = {
        {1.0, false, 5000, 1060, 4900},  // hidden: the grid reaches 100 above the bottom
        {1.0, true, 0, 1060, 4900},
        {0.5, true, 2500, 3560, 2400},
        {0.15, true, 4250, 5310, 650},
    };
    for (const Case& c : cases) {
        ws.PctShowOutput = c.share;
        ws.ShowHideOutput = c.shown;
        ws.Form_Resize();
        EXPECT_EQ(ws.ControlBounds.SS, (TwipsRect{100, 960, 8800, c.gridHeight})) << c.share;
        EXPECT_EQ(ws.DocStyleOutput.Bounds, (TwipsRect{90, c.paneTop, 8820, c.paneHeight}))
            << c.share;
    }
    // Both buttons end at 6200 + 2775 = 8975 and stand 330 twips apart.
    EXPECT_EQ(ws.ControlBounds.cmdDataEntryHelp, (TwipsRect{6200, 85, 2775, 315}));
    EXPECT_EQ(ws.ControlBounds.cmdShowHideOutput, (TwipsRect{6200, 415, 2775, 315}));
    EXPECT_EQ(ws.ControlBounds.RightMargin, 8400);
    EXPECT_EQ(ws.ControlBounds.lblAppDescWidth, 8760);
}

TEST(WorksheetWindow, TheButtonShowsAndHidesThePane) {
    Worksheet ws;
    ws.cmdShowHideOutput_Click();
    EXPECT_TRUE(ws.ShowHideOutput);
    EXPECT_TRUE(ws.DocStyleOutput.Visible.Get());
    EXPECT_EQ(ws.cmdShowHideOutputCaption.Get(), "Show Data Entry/Worksheet Output");
    ws.cmdShowHideOutput_Click();
    EXPECT_FALSE(ws.DocStyleOutput.Visible.Get());
    EXPECT_EQ(ws.cmdShowHideOutputCaption.Get(), "Show Document Output");
}

// The pane is shown at share 0.5, so its top is 3560.
TEST(WorksheetWindow, TheSplitterStopsAtItsLimitsAndIgnoresSmallMoves) {
    Worksheet ws;
    ws.ScaleWidth = 9000;
    ws.ScaleHeight = 6060;
    ws.PctShowOutput = 0.5;
    ws.cmdShowHideOutput_Click();
    // Pane top at 3560: the sizing pointer only in the band 3470 to 3550.
    struct Pointer {
        int x, y, shape;
    };
    for (const Pointer& p : {Pointer{4000, 3469, kPointerDefault},
                             {4000, 3470, kPointerSizeNS},
                             {4000, 3550, kPointerSizeNS},
                             {4000, 3551, kPointerDefault},
                             {50, 3500, kPointerDefault},
                             {8950, 3500, kPointerDefault}}) {
        // With button 0 only the pointer shape changes.
        ws.Form_MouseMove(0, 0, p.x, p.y);
        EXPECT_EQ(ws.MousePointer.Get(), p.shape) << p.x << "," << p.y;
    }
    // Dragging with button 1: y = 6000 would give a share below 0.15 and is held there; y = 0
    // would give more than 1.0 and is held at 1.0, where the grid is 0 high.
    ws.Form_MouseMove(1, 0, 4000, 6000);
    EXPECT_EQ(ws.PctShowOutput, 0.15);
    ws.Form_MouseMove(1, 0, 4000, 0);
    EXPECT_EQ(ws.PctShowOutput, 1.0);
    EXPECT_EQ(ws.ControlBounds.SS.Height, 0);
    // Less than one point: the share moves, the layout does not.
    ws.Form_MouseMove(1, 0, 4000, 1060 - 100 + 50 + 40);
    EXPECT_DOUBLE_EQ(ws.PctShowOutput, 0.992);
    EXPECT_EQ(ws.ControlBounds.SS.Height, 0);
    EXPECT_EQ(ws.PrevPct, 1.0);
    // y = 3510 gives a grid of 2500 and share 0.5, far enough to lay the window out again.
    ws.Form_MouseMove(1, 0, 4000, 3560 - 100 + 50);
    EXPECT_DOUBLE_EQ(ws.PctShowOutput, 0.5);
    EXPECT_EQ(ws.ControlBounds.SS.Height, 2500);
    // Hidden pane: no splitter at all.
    ws.cmdShowHideOutput_Click();
    ws.Form_MouseMove(1, 0, 4000, 6000);
    EXPECT_DOUBLE_EQ(ws.PctShowOutput, 0.5);
}

// Each worksheet's FormCommentIndex picks its text from CommentTexts. Both focus handlers write
// that text to the comment box and set CurrentCommentIndex; only the grid's handler sets
// FocusContext to 1.
TEST(WorksheetWindow, FocusShowsTheWorksheetsCommentAndAppliesAPendingWindowState) {
    Globals& g = globals();
    g.CommentTexts[3] = QStringLiteral("first");
    g.CommentTexts[4] = QStringLiteral("second");
    QString commentBox;
    SetCommentBoxWriter([&](const QString& text) { commentBox = text; });
    Worksheet a, b;
    a.FormCommentIndex = 3;
    b.FormCommentIndex = 4;
    a.WorksheetGridGotFocus();
    EXPECT_EQ(commentBox, "first");
    EXPECT_EQ(g.CurrentCommentIndex, 3);
    EXPECT_EQ(g.FocusContext, 1);
    g.FocusContext = 0;
    // The pane's focus handler applies a pending window state to its own worksheet only, then
    // resets it to −1.
    g.PendingWindowState = 2;
    b.DocStyleOutput_GotFocus();
    EXPECT_EQ(commentBox, "second");
    EXPECT_EQ(g.CurrentCommentIndex, 4);
    EXPECT_EQ(g.FocusContext, 0);  // the pane does not claim the grid's focus
    EXPECT_EQ(b.WindowState.Get(), 2);
    EXPECT_EQ(g.PendingWindowState, -1);
    EXPECT_EQ(a.WindowState.Get(), 0);
    // Cleared so later cases do not write into the local commentBox after it is gone.
    SetCommentBoxWriter(nullptr);
}

}  // namespace
}  // namespace kalv::app
