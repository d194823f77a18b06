// Clear, Cut, Copy and Select All on the model: the cells emptied and kept, the clipboard's
// text, the copy shape flag, and the messages of other child windows.
#include <string>
#include <tuple>

#include "common/run_error.h"
#include "edit/clear_cut_copy.h"
#include "edit/undo.h"
#include "edit_test_support.h"

namespace kalv::app::test {
namespace {

class ClearCutCopy : public EditTest {};

// Clear and Cut empty every unprotected cell of the selection, combo cells included, whichever
// corner the selection was made from; protected cells keep their texts without a message. Both
// take an undo snapshot first, so Undo brings the emptied cells back. Each case (Cut or Clear,
// selected downwards or upwards) starts from a worksheet of its own, which has nothing to undo:
// no snapshot an earlier case took can stand in for the command's own.
class ClearAndCut : public EditTest,
                    public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(ClearAndCut, EmptyTheUnprotectedCellsAndUndoBringsThemBack) {
    const bool cut = std::get<0>(GetParam());
    const bool upwards = std::get<1>(GetParam());
    const CellTexts emptied{{{2, 1}, ""}, {{2, 2}, ""}, {{3, 1}, ""}, {{3, 2}, ""}};
    ws.ComboVariableSex = 2;
    globals().flagSelectionBlock = 7;
    ASSERT_EQ(ws.RestoreCode, 0);
    ASSERT_TRUE(ws.UndoString.isEmpty());
    if (upwards)
        select(3, 2, 2, 0);
    else
        select(2, 0, 3, 2);
    if (cut)
        CutFromWorksheet(target());
    else
        mnuClearSelection_Click(target());
    EXPECT_EQ(changedCells(), emptied);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ws.ComboVariableSex, 2);
    EXPECT_EQ(ws.SS.Selection(), (CellRange{2, 0, 3, 2}));
    EXPECT_EQ(ws.RestoreCode, 2);
    // Cut also puts every selected text on the clipboard, protected cells' included.
    EXPECT_EQ(board.text(), cut ? QString("2,0\t2,1\t2,2\r3,0\t3,1\t3,2") : QString());
    EXPECT_EQ(globals().flagSelectionBlock, cut ? 0 : 7);

    mnuEditUndo_Click(target());
    EXPECT_EQ(changedCells(), CellTexts{});
    EXPECT_EQ(ws.ComboVariableSex, 2);
}

INSTANTIATE_TEST_SUITE_P(ClearCutCopy, ClearAndCut,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "Cut" : "Clear") +
                                    (std::get<1>(info.param) ? "Upwards" : "Downwards");
                         });

TEST_F(ClearCutCopy, CopyRecordsWhetherOneCellWasCopied) {
    select(4, 3, 4, 3);
    CopyFromWorksheet(target());
    EXPECT_EQ(board.text(), QString("4,3"));
    EXPECT_EQ(globals().flagSelectionBlock, 1);

    select(5, 4, 4, 3);
    CopyFromWorksheet(target());
    EXPECT_EQ(board.text(), QString("4,3\t4,4\r5,3\t5,4"));
    EXPECT_EQ(globals().flagSelectionBlock, 0);
    EXPECT_EQ(changedCells(), CellTexts{});
    EXPECT_EQ(ws.RestoreCode, 0);
}

TEST_F(ClearCutCopy, SelectAllLeavesOutTheHeadingRow) {
    ws.SS.SetRows(60);
    ws.SS.SetCols(19);
    globals().flagSelectionBlock = 1;
    mnuSelectAll_Click(target());
    EXPECT_EQ(selection(), (CellRange{1, 0, 59, 18}));
    EXPECT_EQ(globals().flagSelectionBlock, 1);
}

TEST_F(ClearCutCopy, ChildWindowsThatAreNoWorksheets) {
    const EditTarget other{true, nullptr, nullptr};
    board.setText(QStringLiteral("kept"));
    globals().flagSelectionBlock = 1;
    mnuClearSelection_Click(other);
    CutFromWorksheet(other);
    CopyFromWorksheet(other);
    mnuSelectAll_Click(other);
    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{
                  "Error handler was activated when menu item \"Clear\" was selected,\r\n"
                  "error number is 438 and error message is:\r\n" +
                      errorDescription(438),
                  "Toolbar icon \"Cut\" is for cutting data from active worksheets.",
                  "Toolbar icon \"Copy\" is for copying from active worksheets.",
                  "Menu item \"Select All\" is for selecting from active worksheets.",
              }));
    EXPECT_EQ(board.text(), QString("kept"));
    EXPECT_EQ(globals().flagSelectionBlock, 1);
}

TEST_F(ClearCutCopy, NoChildWindowDoesNothing) {
    board.setText(QStringLiteral("kept"));
    mnuClearSelection_Click(EditTarget{});
    CutFromWorksheet(EditTarget{});
    CopyFromWorksheet(EditTarget{});
    mnuSelectAll_Click(EditTarget{});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(board.text(), QString("kept"));
}

}  // namespace
}  // namespace kalv::app::test
