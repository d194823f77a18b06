/*
 * Moves the user-defined model's title and values between their cells and the worksheet's
 * SavedCellTexts, with the title in entry 0 and value i in entry i. KeepUserModel saves and then
 * empties the cells; BringBackUserModel writes the saved texts back.
 */
#include "applications/user_model_cells.h"

namespace kalv::app {

namespace {

constexpr int kTitleIndex = 0;  // SavedCellTexts entry of the title; value i is entry i

int valueCount(const UserModelCells& cells) { return cells.values.Row2 - cells.values.Row1 + 1; }

// Value i counts from 1, so value 1 sits in the range's first row and, with eighteen values, value
// 18 sits in Row1 + 17.
int valueRow(const UserModelCells& cells, int i) { return cells.values.Row1 - 1 + i; }

}  // namespace

bool UserModelEmpty(const Worksheet& ws, const UserModelCells& cells) {
    if (!ws.SS.Text(cells.title).isEmpty()) return false;
    for (int i = 1; i <= valueCount(cells); ++i) {
        if (!ws.SS.Text(valueRow(cells, i), cells.values.Col1).isEmpty()) return false;
    }
    return true;
}

void KeepUserModel(Worksheet& ws, const UserModelCells& cells) {
    // Returning on empty cells leaves earlier saved texts in place instead of overwriting them
    // with blanks.
    if (UserModelEmpty(ws, cells)) return;
    ws.SavedCellTexts[kTitleIndex] = ws.SS.Text(cells.title);
    ws.SS.SetText(cells.title, QString());
    for (int i = 1; i <= valueCount(cells); ++i) {
        const int row = valueRow(cells, i);
        ws.SavedCellTexts[std::size_t(i)] = ws.SS.Text(row, cells.values.Col1);
        ws.SS.SetText(row, cells.values.Col1, QString());
    }
}

void BringBackUserModel(Worksheet& ws, const UserModelCells& cells) {
    // If any one of the title or value cells holds text, nothing at all is written back.
    if (!UserModelEmpty(ws, cells)) return;
    ws.SS.SetText(cells.title, ws.SavedCellTexts[kTitleIndex]);
    for (int i = 1; i <= valueCount(cells); ++i)
        ws.SS.SetText(valueRow(cells, i), cells.values.Col1, ws.SavedCellTexts[std::size_t(i)]);
}

}  // namespace kalv::app
