// LIFTB: a life table from q(x,n), m(x,n) or l(x) by age. The data block appears when a data
// type is chosen.
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/life_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutLIFTB(Worksheet& ws) {
    ws.SS.SetColFormat(2, QStringLiteral("0.00000"));
    ws.StartLowerGrid = 37;
    Shade(ws, 1, 0, 36, 16);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 1, QStringLiteral(" Data Type:"));
    MakeInput(ws, 4, 2);
    ws.SS.SetText(5, 0, QStringLiteral("(Output) open age group:"));
    MakeInput(ws, 5, 2);
    Border(ws, 8, 0, 8, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(8, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(8, 1, QStringLiteral(" "));
}

void RebuildLIFTB(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 5 && col == 2) {
        ws.ComboVariableOAG = ChosenComboCode(ws);
    } else if (row == 4 && col == 2) {
        ChooseLifeTableDataType(ws, ChosenComboCode(ws));
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(LIFTB, 10, LayOutLIFTB, RebuildLIFTB);

}  // namespace kalv::app
