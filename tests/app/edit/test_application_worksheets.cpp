// The editing commands on a real application worksheet, with its combo rebuilds in force: a
// paste over labels, input cells and a combo cell, and Undo after clearing a whole LIFTB
// worksheet, which rebuilds its data block on the way back, ending exactly where it began.
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "../applications/applications_test_support.h"
#include "common/message_box.h"
#include "edit/clear_cut_copy.h"
#include "edit/clipboard.h"
#include "edit/paste.h"
#include "edit/undo.h"

namespace kalv::app::test {
namespace {

struct Snapshot {
    std::vector<QString> texts;
    std::vector<Colour> colours;
    std::int32_t dataType;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Worksheet& ws) {
    Snapshot s;
    for (int r = 0; r < ws.SS.Rows(); ++r) {
        for (int c = 0; c < ws.SS.Cols(); ++c) {
            s.texts.push_back(ws.SS.Text(r, c));
            if (r < 50 && c < 10) s.colours.push_back(ws.SS.CellBackColor(r, c));
        }
    }
    s.dataType = ws.ComboVariableDataType;
    return s;
}

class EditLiftb : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        application();
        ws = newSheet(10);
        ASSERT_TRUE(choose(*ws, liftb::kDataType, QStringLiteral("m(x,n)")));
        ASSERT_EQ(ws->ComboVariableDataType, 2);
        const CellRange& values = life_table_input::kValues;
        for (int r = values.Row1; r <= values.Row2; ++r)
            ws->SS.SetText(r, values.Col1, QString::number(0.01 * r));
    }
    std::unique_ptr<Worksheet> ws;
    MemoryClipboard board;
    RecordedMessageBoxes boxes;
};

TEST_F(EditLiftb, PasteSkipsLabelsAndTheComboCell) {
    const Cell type = liftb::kDataType, heading = life_table_input::kHeading;
    const Cell label{type.Row, type.Col - 1};
    const QString dataTypeLabel = ws->SS.Text(label);
    globals().flagSelectionBlock = 0;
    // From the heading down: the heading is skipped, the values are pasted.
    ws->SS.Select(heading.Row, heading.Col);
    board.setText(QStringLiteral("heading\r\n0.5\r\n0.6\r\n"));
    PasteToWorksheet(TargetOf(*ws));
    EXPECT_EQ(ws->SS.Text(heading.Row + 1, heading.Col), QString("0.5"));
    EXPECT_EQ(ws->SS.Text(heading.Row + 2, heading.Col), QString("0.6"));
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{paste_messages::kProtectedMet});

    boxes.shown.clear();
    ws->SS.Select(label.Row, label.Col);
    board.setText(QStringLiteral("label\tq(x,n)"));
    PasteToWorksheet(TargetOf(*ws));
    EXPECT_EQ(ws->SS.Text(label), dataTypeLabel);
    EXPECT_EQ(ws->SS.Text(type), QString("m(x,n)"));
    EXPECT_EQ(ws->ComboVariableDataType, 2);
    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{paste_messages::kComboMet, paste_messages::kProtectedMet}));
}

TEST_F(EditLiftb, UndoAfterClearingEverythingEndsWhereItBegan) {
    const Snapshot before = snapshot(*ws);
    mnuSelectAll_Click(TargetOf(*ws));
    mnuClearSelection_Click(TargetOf(*ws));
    ASSERT_EQ(ws->SS.Text(life_table_input::kValues.Row1, life_table_input::kValues.Col1),
              QString());
    ASSERT_EQ(ws->SS.Text(liftb::kDataType), QString());
    mnuEditUndo_Click(TargetOf(*ws));
    EXPECT_EQ(snapshot(*ws), before);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace kalv::app::test
