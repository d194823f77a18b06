// Paste and Paste transposed on the model: which cells a clipboard text reaches, the cells it
// must leave (protected, combo, past the grid), the messages, the mode chosen, and the undo
// state left behind.
#include <QStringList>

#include "edit/paste.h"
#include "edit/undo.h"
#include "edit_test_support.h"

namespace kalv::app::test {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace paste_tests {

using namespace paste_messages;

// One case of the table-driven paste tests: the flag and clipboard before, the selection made, and
// everything the paste must leave.
struct PasteCase {
    const char* name;
    int flagBefore;  // flagSelectionBlock before the paste
    QString clipboard;
    CellRange selection;  // made from (Row1, Col1) towards (Row2, Col2)
    // Only cells whose text differs from the fixture's "r,c" text appear. An emptied cell shows as
    // "", and an untouched cell does not appear at all.
    CellTexts written;
    std::vector<QString> messages;
    // In these cases a clipboard ended by CR LF sets this flag, to 1 for one value and 0 for a
    // table. Every other clipboard leaves it as it was before.
    int flagAfter;
    // Compared in the order Row, Col, RowSel, ColSel, so a selection made upwards that the paste
    // keeps also stays upwards.
    CellRange selectionAfter;
};

class Paste : public EditTest {
  protected:
    // Sets the flag, clipboard and selection, runs one command, then compares cells, messages,
    // flag and selection. Every case expects RestoreCode 2, even a refused paste or an empty
    // clipboard.
    void check(const PasteCase& c, bool transposed) {
        SCOPED_TRACE(c.name);
        globals().flagSelectionBlock = c.flagBefore;
        board.setText(c.clipboard);
        select(c.selection.Row1, c.selection.Col1, c.selection.Row2, c.selection.Col2);
        if (transposed)
            mnuEditPasteSpecial_Click(target());
        else
            PasteToWorksheet(target());
        EXPECT_EQ(changedCells(), c.written);
        EXPECT_EQ(boxes.prompts(), c.messages);
        EXPECT_EQ(globals().flagSelectionBlock, c.flagAfter);
        EXPECT_EQ(selection(), c.selectionAfter);
        EXPECT_EQ(ws.RestoreCode, 2);
    }
};

TEST_F(Paste, BlockMode) {
    // After a one-cell Copy, one value "7" fills the whole selection: (10,2) to (12,5) is 3 rows
    // by 4 columns, 12 cells. Over (2,2) to (6,2) the combo cells (3,2), (4,2) and (5,2) are
    // skipped, leaving (2,2) and (6,2) and one combo message. A combo cell at the top left refuses
    // the whole paste.
    const PasteCase cases[] = {
        {"one value after a one-cell Copy fills every selected cell",
         1,
         "7",
         {10, 2, 12, 5},
         {{{10, 2}, "7"},
          {{10, 3}, "7"},
          {{10, 4}, "7"},
          {{10, 5}, "7"},
          {{11, 2}, "7"},
          {{11, 3}, "7"},
          {{11, 4}, "7"},
          {{11, 5}, "7"},
          {{12, 2}, "7"},
          {{12, 3}, "7"},
          {{12, 4}, "7"},
          {{12, 5}, "7"}},
         {},
         1,
         {10, 2, 10, 2}},
        {"a selection made upwards covers the same cells",
         1,
         "7",
         {11, 3, 10, 2},
         {{{10, 2}, "7"}, {{10, 3}, "7"}, {{11, 2}, "7"}, {{11, 3}, "7"}},
         {},
         1,
         {10, 2, 10, 2}},
        {"one value ended by CR LF is block mode whatever the last Copy was",
         0,
         "7\r\n",
         {10, 2, 11, 2},
         {{{10, 2}, "7"}, {{11, 2}, "7"}},
         {},
         1,
         {10, 2, 10, 2}},
        {"a protected cell in the selection refuses the paste",
         1,
         "7",
         {10, 0, 11, 2},
         {},
         {kBlockOverProtected},
         1,
         {10, 0, 11, 2}},
        {"a combo cell at the top left refuses the paste",
         1,
         "7",
         {3, 2, 6, 3},
         {},
         {kIntoCombo},
         1,
         {3, 2, 3, 2}},
        {"combo cells elsewhere keep their texts",
         1,
         "7",
         {2, 2, 6, 2},
         {{{2, 2}, "7"}, {{6, 2}, "7"}},
         {kComboMet},
         1,
         {2, 2, 2, 2}},
        {"a clipboard that lost its text after a one-cell Copy changes nothing",
         1,
         "",
         {10, 2, 14, 2},
         {},
         {},
         1,
         {10, 2, 14, 2}},
        // A table reaching block mode after a one-cell Copy fills the selection with its first
        // cell and writes nothing beyond it: not the protected column 0 of the next row, nor the
        // combo cell (3,2).
        {"a table after a one-cell Copy never spills out of the selection",
         1,
         "a\tb\rc\td",
         {2, 1, 2, 1},
         {{{2, 1}, "a"}},
         {},
         1,
         {2, 1, 2, 1}},
    };
    // SetUp runs again for each case because all cases share one fixture; without it a case would
    // start from the texts, selection and flag the last case left. The recorded boxes are cleared
    // separately, since SetUp does not touch them.
    for (const PasteCase& c : cases) {
        SetUp();
        boxes.shown.clear();
        check(c, false);
    }
}

TEST_F(Paste, TableMode) {
    // Table mode writes the table from the selection's top-left cell. In the 50 by 10 grid, three
    // rows from (48,3) reach rows 48 and 49 and stop with kBeyondLastRow. From (3,0), row "a b c"
    // meets protected (3,0) and combo (3,2), so only "b" and, a row down, "e" are written. From
    // (48,0) both values fall on protected cells, yet only the limit message shows.
    const PasteCase cases[] = {
        {"two rows of two cells from the top-left cell, whatever the selection",
         0,
         "a\tb\r\nc\td\r\n",
         {7, 3, 12, 8},
         {{{7, 3}, "a"}, {{7, 4}, "b"}, {{8, 3}, "c"}, {{8, 4}, "d"}},
         {},
         0,
         {7, 3, 12, 8}},
        {"one more CR LF is a last row of one empty cell",
         0,
         "a\tb\r\nc\td\r\n\r\n",
         {7, 3, 7, 3},
         {{{7, 3}, "a"}, {{7, 4}, "b"}, {{8, 3}, "c"}, {{8, 4}, "d"}, {{9, 3}, ""}},
         {},
         0,
         {7, 3, 7, 3}},
        {"after a Copy of several cells one value without CR LF goes to the top-left cell only",
         0,
         "7",
         {10, 2, 12, 5},
         {{{10, 2}, "7"}},
         {},
         0,
         {10, 2, 12, 5}},
        {"line feeds alone do not end rows; one at the start of a cell is dropped",
         0,
         "x\ny\t\nz",
         {7, 3, 7, 3},
         {{{7, 3}, "x\ny"}, {{7, 4}, "z"}},
         {},
         0,
         {7, 3, 7, 3}},
        {"a row wider than the grid stops at the last column",
         0,
         "a\tb\tc\r\nd\te",
         {7, 8, 7, 8},
         {{{7, 8}, "a"}, {{7, 9}, "b"}},
         {kBeyondLastColumn},
         0,
         {7, 8, 7, 8}},
        {"more rows than the grid stop at the last row",
         0,
         "a\r\nb\r\nc",
         {48, 3, 48, 3},
         {{{48, 3}, "a"}, {{49, 3}, "b"}},
         {kBeyondLastRow},
         0,
         {48, 3, 48, 3}},
        {"protected and combo cells keep their texts; the combo message comes first",
         0,
         "a\tb\tc\r\nd\te\tf",
         {3, 0, 3, 0},
         {{{3, 1}, "b"}, {{4, 1}, "e"}},
         {kComboMet, kProtectedMet},
         0,
         {3, 0, 3, 0}},
        {"a stop at the limit shows no summary message",
         0,
         "a\r\nb\r\nc",
         {48, 0, 48, 0},
         {},
         {kBeyondLastRow},
         0,
         {48, 0, 48, 0}},
        {"an empty clipboard writes nothing and says nothing",
         0,
         "",
         {7, 3, 7, 3},
         {},
         {},
         0,
         {7, 3, 7, 3}},
        {"a table ended by CR LF sets the mode for the next paste",
         1,
         "a\tb\r\n",
         {7, 3, 7, 3},
         {{{7, 3}, "a"}, {{7, 4}, "b"}},
         {},
         0,
         {7, 3, 7, 3}},
    };
    for (const PasteCase& c : cases) {
        SetUp();
        boxes.shown.clear();
        check(c, false);
    }
}

TEST_F(Paste, Transposed) {
    // Transposed, clipboard row i goes down the column i places right of the anchor. From (2,0),
    // "a b c" lands in protected column 0 and "d e f" fills (2,1) to (4,1). From "g h i" only "g"
    // is written, because (3,2) and (4,2) are combo cells.
    const PasteCase cases[] = {
        {"two rows of three cells go down two columns",
         0,
         "a\tb\tc\r\nd\te\tf\r\n",
         {4, 3, 4, 3},
         {{{4, 3}, "a"}, {{5, 3}, "b"}, {{6, 3}, "c"}, {{4, 4}, "d"}, {{5, 4}, "e"}, {{6, 4}, "f"}},
         {},
         0,
         {4, 3, 4, 3}},
        {"a selection made from its bottom-right corner anchors at its top-left",
         1,
         "a\tb",
         {9, 5, 6, 3},
         {{{6, 3}, "a"}, {{7, 3}, "b"}},
         {},
         1,
         {9, 5, 6, 3}},
        {"lines of one value each become one row going right",
         0,
         "a\r\nb\r\nc\r\n",
         {6, 3, 6, 3},
         {{{6, 3}, "a"}, {{6, 4}, "b"}, {{6, 5}, "c"}},
         {},
         0,
         {6, 3, 6, 3}},
        {"a single value goes into the top-left cell only",
         1,
         "7",
         {10, 2, 12, 5},
         {{{10, 2}, "7"}},
         {},
         1,
         {10, 2, 12, 5}},
        {"more rows than columns stop at the last column",
         0,
         "a\r\nb\r\nc",
         {6, 8, 6, 8},
         {{{6, 8}, "a"}, {{6, 9}, "b"}},
         {kBeyondLastColumn},
         0,
         {6, 8, 6, 8}},
        {"a long row stops at the last row; later rows are not pasted",
         0,
         "a\tb\tc\r\nd",
         {48, 3, 48, 3},
         {{{48, 3}, "a"}, {{49, 3}, "b"}},
         {kBeyondLastRow},
         0,
         {48, 3, 48, 3}},
        {"one more CR LF sets the cell right of the pasted columns to the empty text",
         0,
         "a\r\nb\r\n\r\n",
         {6, 3, 6, 3},
         {{{6, 3}, "a"}, {{6, 4}, "b"}, {{6, 5}, ""}},
         {},
         0,
         {6, 3, 6, 3}},
        {"protected and combo cells keep their texts; the combo message comes first",
         0,
         "a\tb\tc\r\nd\te\tf\r\ng\th\ti",
         {2, 0, 2, 0},
         {{{2, 1}, "d"}, {{3, 1}, "e"}, {{4, 1}, "f"}, {{2, 2}, "g"}},
         {kComboMet, kProtectedMet},
         0,
         {2, 0, 2, 0}},
    };
    for (const PasteCase& c : cases) {
        SetUp();
        boxes.shown.clear();
        check(c, true);
    }
}

// The selector cells of MATCH and PROJCT count as combo cells before any run has filled them.
TEST_F(Paste, SelectorCellsAreSkippedBeforeAnyRun) {
    // With ComboCode 11 and no ComboFill, pasting "a b c" at (3,6) writes (3,6) and (3,8) but
    // skips (3,7), which the paste treats as a combo cell.
    ws.ComboCode = 11;
    ASSERT_TRUE(ws.ComboFill.isEmpty());
    board.setText(QStringLiteral("a\tb\tc"));
    select(3, 6, 3, 6);
    PasteToWorksheet(target());
    EXPECT_EQ(changedCells(), (CellTexts{{{3, 6}, "a"}, {{3, 8}, "c"}}));
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kComboMet});
}

// The edit leaves RestoreCode 1. The refused paste still takes its own snapshot and sets
// RestoreCode 2, so Undo goes back to the state at the paste and "edited" stays.
TEST_F(Paste, ARefusedPasteStillReplacesTheUndoState) {
    ws.SS.Select(10, 2);
    ASSERT_TRUE(ws.SS.EditCell());
    ws.SS.SetEditText(QStringLiteral("edited"));
    ws.SS.FinishEdit();
    ASSERT_EQ(ws.RestoreCode, 1);
    globals().flagSelectionBlock = 1;
    board.setText(QStringLiteral("7"));
    select(10, 0, 10, 2);
    PasteToWorksheet(target());
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kBlockOverProtected});
    EXPECT_EQ(ws.RestoreCode, 2);
    mnuEditUndo_Click(target());
    EXPECT_EQ(ws.SS.Text(10, 2), QStringLiteral("edited"));
}

// With no child window the clipboard is not read: the flag stays 0, although "7\r\n" would set it
// to 1.
TEST_F(Paste, NoChildWindowDoesNothing) {
    board.setText(QStringLiteral("7\r\n"));
    PasteToWorksheet(EditTarget{});
    mnuEditPasteSpecial_Click(EditTarget{});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(globals().flagSelectionBlock, 0);
}

// Paste reads the clipboard before it fails, so "7\r\n" sets the flag. For the same window Paste
// transposed shows kBeyondLastColumn, and it shows nothing when the clipboard is empty.
TEST_F(Paste, AChildWindowThatIsNoWorksheet) {
    const EditTarget other{true, nullptr, nullptr};
    board.setText(QStringLiteral("7\r\n"));
    PasteToWorksheet(other);
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{"Toolbar icon \"Paste\" is only for active worksheets."});
    EXPECT_EQ(globals().flagSelectionBlock, 1);  // the clipboard was read before the failure

    boxes.shown.clear();
    mnuEditPasteSpecial_Click(other);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kBeyondLastColumn});
    boxes.shown.clear();
    board.setText(QString());
    mnuEditPasteSpecial_Click(other);
    EXPECT_TRUE(boxes.shown.empty());
}

// Text that other programs of this system put on the clipboard ends its lines with a line feed
// alone; it reaches the commands with carriage returns, and ours leaves with line feeds.
TEST(SystemClipboardText, LineEndsBothWays) {
    // Coming in, a lone line feed becomes CR LF, including one at the start, and an existing CR LF
    // is not doubled. Going out, CR LF and a lone CR each become one line feed.
    EXPECT_EQ(FromSystemClipboardText("a\tb\nc\td\n"), QString("a\tb\r\nc\td\r\n"));
    EXPECT_EQ(FromSystemClipboardText("a\r\nb"), QString("a\r\nb"));
    EXPECT_EQ(FromSystemClipboardText("\nx"), QString("\r\nx"));
    EXPECT_EQ(ToSystemClipboardText("a\tb\rc\td"), QString("a\tb\nc\td"));
    EXPECT_EQ(ToSystemClipboardText("a\r\nb"), QString("a\nb"));
}

}  // namespace paste_tests
}  // namespace
}  // namespace kalv::app::test
