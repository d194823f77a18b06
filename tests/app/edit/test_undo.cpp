// The undo snapshot's layout and Undo: the snapshot put back exactly, the last single-cell
// edit, the cases that restore nothing, and a snapshot that does not fit its own dimensions.
#include <QStringList>

#include "common/numbers.h"
#include "edit/clear_cut_copy.h"
#include "edit/undo.h"
#include "edit_test_support.h"

namespace kalv::app::test {
namespace {

class Undo : public EditTest {
  protected:
    void edit(int row, int col, const QString& text) {
        ws.SS.Select(row, col);
        ASSERT_TRUE(ws.SS.EditCell());
        ws.SS.SetEditText(text);
        ws.SS.FinishEdit();
    }
    void clear(int row, int col, int rowSel, int colSel) {
        select(row, col, rowSel, colSel);
        mnuClearSelection_Click(target());
    }
    void undo() { mnuEditUndo_Click(target()); }
};

TEST_F(Undo, SnapshotLayout) {
    resize(60, 19);
    ws.ComboVariableSex = 2;
    ws.ComboVariableFertilityTabulation = 1;
    SaveUndoSnapshot(&ws);

    const QStringList texts = ws.UndoString.split(u'\r');
    ASSERT_EQ(texts.size(), 60 * 19 + 3);
    EXPECT_EQ(texts[0], QString(" 59"));
    EXPECT_EQ(texts[1], QString(" 18"));
    EXPECT_EQ(texts[2], QString("0,0"));
    EXPECT_EQ(texts[2 + 19 + 1], QString("1,1"));
    EXPECT_EQ(texts.back(), QString());

    const QStringList colours = ws.UndoBackColor.split(u'\r');
    ASSERT_EQ(colours.size(), 503);
    EXPECT_EQ(colours[0], QString(" 49"));
    EXPECT_EQ(colours[1], QString(" 9"));
    EXPECT_EQ(colours[2], Str(kProtected));
    EXPECT_EQ(colours[2 + 10 + 1], Str(kInput));
    EXPECT_EQ(colours.back(), QString());

    EXPECT_EQ(ws.UndoComboIndex1, 2);
    EXPECT_EQ(ws.UndoComboIndex11, 1);
    EXPECT_EQ(ws.RestoreCode, 2);
}

TEST_F(Undo, PutsBackTextsColoursAndElevenChoicesExactly) {
    resize(60, 12);
    ws.SS.SetText(55, 11, QStringLiteral("far cell"));
    ws.ComboVariableSex = 1;
    ws.ComboVariableDataType = 2;
    ws.ComboSelectTable = 3;
    ws.ComboVariableE20 = 4;
    ws.ComboVariableDataDefinition = 5;
    clear(1, 1, 59, 11);  // every unprotected cell, combo cells included
    ASSERT_EQ(ws.SS.Text(55, 11), QString());

    ws.SS.SetCellBackColor(5, 5, kProtected);    // inside the kept window of colours
    ws.SS.SetCellBackColor(55, 11, kProtected);  // outside it
    ws.ComboVariableSex = 2;
    ws.ComboVariableDataType = 1;
    ws.ComboSelectTable = 0;
    ws.ComboVariableE20 = 9;
    ws.ComboVariableDataDefinition = 9;

    for (int twice = 0; twice < 2; ++twice) {
        undo();
        EXPECT_EQ(changedCells(), (CellTexts{{{55, 11}, "far cell"}}));
        EXPECT_EQ(ws.SS.CellBackColor(5, 5), kInput);
        EXPECT_EQ(ws.SS.CellBackColor(55, 11), kProtected);
        EXPECT_EQ(ws.ComboVariableSex, 1);
        EXPECT_EQ(ws.ComboVariableDataType, 2);
        EXPECT_EQ(ws.ComboSelectTable, 3);
        // Choices outside the snapshot keep their current values.
        EXPECT_EQ(ws.ComboVariableE20, 9);
        EXPECT_EQ(ws.ComboVariableDataDefinition, 9);
        EXPECT_EQ(ws.RestoreCode, 2);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Each of the eleven choices the snapshot keeps goes to its own place in the snapshot and
// comes back to its own member, and the choices outside the snapshot keep what they hold now.
// Every member holds a value of its own, so a choice put into a neighbour's place shows.
TEST_F(Undo, EachOfTheElevenChoicesComesBackToItsOwnMember) {
    using W = Worksheet;
    struct Choice {
        std::int32_t W::*member;
        std::int32_t W::*kept;  // its place in the snapshot; none outside it
    };
    const Choice choices[] = {
        {&W::ComboVariableSex, &W::UndoComboIndex1},
        {&W::ComboVariableRegion, &W::UndoComboIndex2},
        {&W::ComboVariableOAG, &W::UndoComboIndex3},
        {&W::ComboVariableMonth1, &W::UndoComboIndex4},
        {&W::ComboVariableMonth2, &W::UndoComboIndex5},
        {&W::ComboVariableDataType, &W::UndoComboIndex6},
        {&W::ComboVariableFertilityType1, &W::UndoComboIndex7},
        {&W::ComboVariableFertilityType2, &W::UndoComboIndex8},
        {&W::ComboSelectTable, &W::UndoComboIndex9},
        {&W::ComboVariableDataChoice, &W::UndoComboIndex10},
        {&W::ComboVariableFertilityTabulation, &W::UndoComboIndex11},
        {&W::ComboVariableIndex, nullptr},
        {&W::ComboVariableDataDefinition, nullptr},
        {&W::ComboVariableE20, nullptr},
        {&W::ComboVariableSLX, nullptr},
        {&W::ComboVariableOutputColumn, nullptr},
        {&W::ComboVariableTimserRows, nullptr},
    };
    constexpr std::int32_t kBefore = 10, kAfter = 50;
    const auto each = [&](const auto& step) {
        for (std::int32_t i = 0; i < std::int32_t(std::size(choices)); ++i) {
            SCOPED_TRACE(testing::Message() << "choice " << i);
            step(choices[i], i);
        }
    };
    each([&](const Choice& c, std::int32_t i) { ws.*c.member = kBefore + i; });
    clear(1, 1, 49, 9);
    each([&](const Choice& c, std::int32_t i) {
        if (c.kept) {
            EXPECT_EQ(ws.*c.kept, kBefore + i);
        }
        ws.*c.member = kAfter + i;
    });
    undo();
    each([&](const Choice& c, std::int32_t i) {
        EXPECT_EQ(ws.*c.member, (c.kept ? kBefore : kAfter) + i);
    });
    EXPECT_EQ(changedCells(), CellTexts{});
}

TEST_F(Undo, TheLastSingleCellEdit) {
    clear(10, 1, 11, 3);
    edit(20, 4, QStringLiteral("new"));
    undo();
    EXPECT_EQ(ws.SS.Text(20, 4), original(20, 4));
    EXPECT_EQ(ws.SS.Text(10, 1), QString());  // the cleared cells stay empty

    // An edit that leaves the text as it was keeps the snapshot in force.
    SetUp();
    clear(10, 1, 11, 3);
    edit(20, 4, original(20, 4));
    undo();
    EXPECT_EQ(changedCells(), CellTexts{});
}

TEST_F(Undo, CasesThatRestoreNothing) {
    struct Case {
        const char* name;
        int restoreCode;
        bool isComboBox;
    };
    const Case cases[] = {
        {"a worksheet just created, opened or saved", 0, false},
        {"an edit of a combo cell", 1, true},
        {"an unknown code", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws.RestoreCode = c.restoreCode;
        ws.IsComboBox = c.isComboBox;
        ws.RestoreRow = 10;
        ws.RestoreCol = 2;
        ws.RestoreCell = QStringLiteral("before");
        ws.UndoString = QStringLiteral(" 0\r 0\rx\r");
        undo();
        EXPECT_EQ(changedCells(), CellTexts{});
    }
    ws.RestoreCode = 2;
    ws.UndoString.clear();
    undo();
    ws.UndoString = QStringLiteral(" 0\r 0\r");  // fewer than four pieces: silently nothing
    undo();
    EXPECT_EQ(changedCells(), CellTexts{});
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Undo, CopyAndSelectAllLeaveTheUndoStateAlone) {
    clear(10, 1, 10, 3);
    select(2, 2, 3, 3);
    CopyFromWorksheet(target());
    mnuSelectAll_Click(target());
    undo();
    EXPECT_EQ(changedCells(), CellTexts{});
}

// A carriage return in a cell makes the snapshot's pieces disagree with its dimensions.
TEST_F(Undo, ACarriageReturnInACellSpoilsTheSnapshot) {
    ws.SS.SetText(7, 7, QStringLiteral("two\rlines"));
    clear(10, 1, 10, 3);
    undo();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kUndoDataProblem});
    EXPECT_EQ(changedCells(),
              (CellTexts{{{7, 7}, "two\rlines"}, {{10, 1}, ""}, {{10, 2}, ""}, {{10, 3}, ""}}));
}

// The colours' mismatch comes after the texts are back, and leaves them back.
TEST_F(Undo, ASpoiltColourPartKeepsTheTextsRestored) {
    clear(10, 1, 10, 3);
    ws.SS.SetCellBackColor(10, 1, kProtected);
    ws.UndoBackColor = QStringLiteral(" 49\r 9\r1\r2\r");
    undo();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kUndoDataProblem});
    EXPECT_EQ(changedCells(), CellTexts{});
    EXPECT_EQ(ws.SS.CellBackColor(10, 1), kProtected);
}

// A TIMSER rebuild can leave the grid with fewer rows than the snapshot: the cells the grid
// still has come back, and Undo does not fail on the others.
TEST_F(Undo, AGridThatShrankGetsBackTheCellsItHas) {
    resize(70, 10);
    clear(1, 1, 69, 9);
    ws.SS.SetRows(50);
    undo();
    EXPECT_EQ(changedCells(), CellTexts{});
    EXPECT_TRUE(boxes.shown.empty());

    ws.RestoreCode = 1;
    ws.IsComboBox = false;
    ws.RestoreRow = 65;
    ws.RestoreCol = 1;
    undo();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Undo, AChildWindowThatIsNoWorksheetHasNothingToUndo) {
    SaveUndoSnapshot(nullptr);
    mnuEditUndo_Click(EditTarget{true, nullptr, nullptr});
    mnuEditUndo_Click(EditTarget{});
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace kalv::app::test
