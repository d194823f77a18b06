// CORMOR: for one value of one indicator at one age, the corresponding probabilities of dying
// in each of the nine model families.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutCORMOR(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.SS.SetColWidth(1, static_cast<int>(std::nearbyint(ws.SS.ColWidth(1) * 1.15)));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(4, 1, QStringLiteral("Sex:"));
    MakeInput(ws, 4, 2);
    Underline(ws, 7, 1, 2);
    ws.SS.SetText(7, 1, QStringLiteral("The desired model life table"));
    ws.SS.SetText(8, 1, QStringLiteral("has a value of:"));
    MakeInput(ws, 8, 2);
    ws.SS.SetText(9, 1, QStringLiteral("for column:"));
    MakeInput(ws, 9, 2);
    ws.SS.SetText(10, 1, QStringLiteral("at age:"));
    MakeInput(ws, 10, 2);
}

void RebuildCORMOR(Worksheet& ws, int row, int col) {
    if (row == 4 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 9 && col == 2) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        // No family cell: m(x,n) and q(x,n) are always over an interval.
        ApplyAgeCells(ws, ws.ComboVariableDataType <= 2);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(CORMOR, 19, LayOutCORMOR, RebuildCORMOR);

}  // namespace kalv::app
