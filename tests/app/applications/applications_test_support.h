// What the application-worksheet tests share: the program-wide state a worksheet template
// reads (label tables, colours, folders), a new worksheet of an application without a window,
// and a combo choice made as the user makes it (open the cell's editor, pick an item).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <ostream>
#include <vector>

#include "../unexpected_message_boxes.h"
#include "applications/template_frame.h"
#include "program/globals.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_model.h"
#include "../cell_colours.h"
#include "../qt_application.h"

namespace kalv::app::test {

using kalv::test::application;

inline const QString kDataFolder = QStringLiteral("/data/");

// The state start-up and the main window's load leave for the templates, from fresh globals:
// a test process runs many tests, and each starts from what the one before it left.
inline void startProgram() {
    Globals& g = globals();
    g = Globals{};
    fillLabelTables(g);
    g.DataFolder = kDataFolder;
    g.CurrentInputFile = kDataFolder + QStringLiteral("Untitled.KVL");
    BuildTabOrderTable();
}

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { startProgram(); }

    static std::unique_ptr<Worksheet> newSheet(int code) {
        auto ws = BuildWorksheetWithoutWindow(code);
        EXPECT_NE(ws, nullptr) << "no template for application " << code;
        return ws;
    }
};

// Opens the editor on the cell and picks the item with this text; false when the cell refuses
// the edit or offers no such item.
inline bool choose(Worksheet& ws, int row, int col, const QString& itemText) {
    ws.SS.Select(row, col);
    if (!ws.SS.EditCell()) return false;
    for (int i = 0; i < ws.SS.ComboCount(); ++i) {
        if (ws.SS.ComboItemText(i) == itemText) {
            ws.SS.ChooseComboItem(i);
            return true;
        }
    }
    ws.SS.CancelEdit();
    return false;
}

// The same by the item's position in the list.
inline bool chooseIndex(Worksheet& ws, int row, int col, int index) {
    ws.SS.Select(row, col);
    if (!ws.SS.EditCell()) return false;
    if (index < 0 || index >= ws.SS.ComboCount()) {
        ws.SS.CancelEdit();
        return false;
    }
    ws.SS.ChooseComboItem(index);
    return true;
}

inline bool isInput(const Worksheet& ws, int row, int col) {
    return ws.SS.CellBackColor(row, col) == kInput;
}
inline bool isProtected(const Worksheet& ws, int row, int col) {
    return ws.SS.CellBackColor(row, col) == kProtected;
}

// The same by a named cell.
inline bool choose(Worksheet& ws, Cell cell, const QString& itemText) {
    return choose(ws, cell.Row, cell.Col, itemText);
}
inline bool chooseIndex(Worksheet& ws, Cell cell, int index) {
    return chooseIndex(ws, cell.Row, cell.Col, index);
}
inline bool isInput(const Worksheet& ws, Cell cell) { return isInput(ws, cell.Row, cell.Col); }
inline bool isProtected(const Worksheet& ws, Cell cell) {
    return isProtected(ws, cell.Row, cell.Col);
}

}  // namespace kalv::app::test

namespace kalv::app::test {

// Every cell's text, back colour and fore colour, and the column formats, to compare a
// worksheet before and after a step that should change only some cells.
struct Snapshot {
    std::vector<QString> texts;
    std::vector<Colour> backs;
    std::vector<Colour> fores;
    std::vector<QString> formats;
    int rows = 0, cols = 0;
};

inline Snapshot snapshot(const Worksheet& ws) {
    Snapshot s;
    s.rows = ws.SS.Rows();
    s.cols = ws.SS.Cols();
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < s.cols; ++c) {
            s.texts.push_back(ws.SS.Text(r, c));
            s.backs.push_back(ws.SS.CellBackColor(r, c));
            s.fores.push_back(ws.SS.CellForeColor(r, c));
        }
    }
    for (int c = 0; c < s.cols; ++c) s.formats.push_back(ws.SS.ColFormat(c));
    return s;
}

// The cells (row x 1000 + column) whose text or colours differ between two snapshots of the
// same size.
inline std::vector<int> changedCells(const Snapshot& a, const Snapshot& b) {
    std::vector<int> changed;
    if (a.rows != b.rows || a.cols != b.cols) return {-1};
    for (int i = 0; i < a.rows * a.cols; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (a.texts[k] != b.texts[k] || a.backs[k] != b.backs[k] || a.fores[k] != b.fores[k])
            changed.push_back(i / a.cols * 1000 + i % a.cols);
    }
    return changed;
}

}  // namespace kalv::app::test
