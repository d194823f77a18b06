// What the editing-command tests share: a small worksheet whose protected cells, combo cells
// and texts show which cells a command wrote, with the clipboard, message boxes and input boxes
// answered in memory.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "common/message_box.h"
#include "edit/clipboard.h"
#include "edit/edit_command.h"
#include "edit/input_box.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"
#include "../cell_colours.h"
#include "../qt_application.h"

namespace kalv::app::test {

using kalv::test::application;

using Cell = std::pair<int, int>;
using CellTexts = std::map<Cell, QString>;

// A LIFTB-coded worksheet of 50 rows and 10 columns: row 0 and column 0 protected, the rest
// input-coloured, the combo cells (3,2), (4,2) and (5,2), and every cell holding its own
// "r,c" text so that a test sees exactly which cells changed. The application layer's rebuild
// on a combo change is switched off: these tests are about the commands alone.
class EditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetComboRebuildHandler(nullptr);
        globals().flagSelectionBlock = 0;
        resize(50, 10);
        ws.SS.SetCellBackColor(0, 0, 49, 9, kInput);
        ws.SS.SetCellBackColor(0, 0, 0, 9, kProtected);
        ws.SS.SetCellBackColor(0, 0, 49, 0, kProtected);
        ws.ComboCode = 10;
        ws.EditFlag = false;
        ws.SS.Select(1, 1);
    }

    // A grid of this size, every cell holding its original text.
    void resize(int rows, int cols) {
        ws.SS.SetRows(rows);
        ws.SS.SetCols(cols);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) ws.SS.SetText(r, c, original(r, c));
        }
    }

    static QString original(int r, int c) { return QStringLiteral("%1,%2").arg(r).arg(c); }

    // The cells whose text differs from their original text.
    CellTexts changedCells() const {
        CellTexts out;
        for (int r = 0; r < ws.SS.Rows(); ++r) {
            for (int c = 0; c < ws.SS.Cols(); ++c) {
                if (ws.SS.Text(r, c) != original(r, c)) out[{r, c}] = ws.SS.Text(r, c);
            }
        }
        return out;
    }

    // A selection made from (row, col) to (rowSel, colSel).
    void select(int row, int col, int rowSel, int colSel) {
        ws.SS.Select(row, col);
        ws.SS.ExtendSelection(rowSel, colSel);
    }
    CellRange selection() const {
        return {ws.SS.Row(), ws.SS.Col(), ws.SS.RowSel(), ws.SS.ColSel()};
    }

    EditTarget target() { return TargetOf(ws); }

    QApplication& app = application();
    Worksheet ws;
    MemoryClipboard board;
    RecordedMessageBoxes boxes;
    RecordedInputBoxes inputs;
};

}  // namespace kalv::app::test
