#include "applications/model_table_input.h"

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/user_model_cells.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kIntervalIndex = 25;  // SavedCellTexts entry of the interval length (10,3)
constexpr int kFirstValueRow = 18;  // the model's values (18,1) to (35,1)
constexpr int kLastValueRow = 35;
constexpr UserModelCells kUserModelCells{{5, 2}, {kFirstValueRow, 1, kLastValueRow, 1}};

void showUserModel(Worksheet& ws) {
    ws.SS.SetText(5, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, 5, 2);
    MakeInput(ws, kFirstValueRow, 1, kLastValueRow, 1);
    Border(ws, 16, 1, 17, 1, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(16, 1, QStringLiteral("User defined"));
    ws.SS.SetText(17, 1, QStringLiteral("     model"));
    BringBackUserModel(ws, kUserModelCells);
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
    KeepUserModel(ws, kUserModelCells);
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
