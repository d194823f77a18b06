#include "applications/model_table_input.h"

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kTitleIndex = 0;      // SavedCellTexts entry of the model's title (5,2)
constexpr int kIntervalIndex = 25;  // SavedCellTexts entry of the interval length (10,3)
constexpr int kFirstValueRow = 18;  // the model's values (18,1) to (35,1), entries 1 to 18
constexpr int kLastValueRow = 35;

bool modelCellsEmpty(const Worksheet& ws) {
    if (!ws.SS.Text(5, 2).isEmpty()) return false;
    for (int r = kFirstValueRow; r <= kLastValueRow; ++r) {
        if (!ws.SS.Text(r, 1).isEmpty()) return false;
    }
    return true;
}

void showUserModel(Worksheet& ws) {
    ws.SS.SetText(5, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, 5, 2);
    MakeInput(ws, kFirstValueRow, 1, kLastValueRow, 1);
    Border(ws, 16, 1, 17, 1, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(16, 1, QStringLiteral("User defined"));
    ws.SS.SetText(17, 1, QStringLiteral("     model"));
    // Texts hidden earlier come back only into empty cells.
    if (modelCellsEmpty(ws)) {
        ws.SS.SetText(5, 2, ws.SavedCellTexts[kTitleIndex]);
        for (int i = 1; i <= 18; ++i) ws.SS.SetText(17 + i, 1, ws.SavedCellTexts[i]);
    }
    Border(ws, 17, 0, 17, 0, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(17, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(18, 0, QStringLiteral("     0 -   1"));
    ws.SS.SetText(19, 0, QStringLiteral("     1 -   5"));
    ws.SS.SetText(20, 0, QStringLiteral("     5 - 10"));
    for (int a = 10; a <= 80; a += 5) {
        ws.SS.SetText(21 + (a - 10) / 5, 0,
                      QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
}

void hideUserModel(Worksheet& ws) {
    ws.SS.SetText(5, 0, QString());
    Shade(ws, 5, 2);
    Shade(ws, kFirstValueRow, 1, kLastValueRow, 1);
    Border(ws, 16, 1, 17, 1, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(16, 1, QString());
    ws.SS.SetText(17, 1, QString());
    // The nineteen texts are kept together, and only when there is something to keep.
    if (!modelCellsEmpty(ws)) {
        ws.SavedCellTexts[kTitleIndex] = ws.SS.Text(5, 2);
        ws.SS.SetText(5, 2, QString());
        for (int i = 1; i <= 18; ++i) {
            ws.SavedCellTexts[i] = ws.SS.Text(17 + i, 1);
            ws.SS.SetText(17 + i, 1, QString());
        }
    }
    Border(ws, 17, 0, 17, 0, 0, 0, 0, 0, 0, 0);
    for (int r = 16; r <= kLastValueRow; ++r) ws.SS.SetText(r, 0, QString());
}

}  // namespace

void ApplyAgeCells(Worksheet& ws, bool intervalForm) {
    if (intervalForm) {
        ws.SS.SetText(10, 1, QStringLiteral("at ages (x,n):"));
        if (ws.SS.Text(10, 3).isEmpty()) ws.SS.SetText(10, 3, ws.SavedCellTexts[kIntervalIndex]);
        MakeInput(ws, 10, 3);
    } else {
        ws.SS.SetText(10, 1, QStringLiteral("at age x:"));
        if (!ws.SS.Text(10, 3).isEmpty()) ws.SavedCellTexts[kIntervalIndex] = ws.SS.Text(10, 3);
        ws.SS.SetText(10, 3, QString());
        Shade(ws, 10, 3);
    }
}

bool NewFamilyInterval(const Worksheet& ws) {
    return ws.ComboVariableRegion >= 10 && ws.ComboVariableDataType <= 2;
}

void ChooseModelFamily(Worksheet& ws) {
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    ApplyAgeCells(ws, NewFamilyInterval(ws));
    if (ws.ComboVariableRegion == 0)
        showUserModel(ws);
    else
        hideUserModel(ws);
}

}  // namespace kalv::app
