// STABLE: a stable population from q(x,n), m(x,n) or l(x) by age and the rate of natural
// increase. The data block appears when a data type is chosen.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/life_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void widen(Worksheet& ws, int col, double factor) {
    ws.SS.SetColWidth(col, static_cast<int>(std::nearbyint(ws.SS.ColWidth(col) * factor)));
}

void LayOutSTABLE(Worksheet& ws) {
    // Room for the run's long headings in columns 15 and 17.
    widen(ws, 15, 1.55);
    widen(ws, 17, 1.3);
    ws.SS.SetColFormat(2, QStringLiteral("0.00000"));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 1, QStringLiteral(" Data Type:"));
    MakeInput(ws, 4, 2);
    ws.SS.SetText(5, 0, QStringLiteral(" Rate of Natural Increase:"));
    MakeInput(ws, 5, 2);
    ws.SS.SetText(6, 0, QStringLiteral("(Output) open age group:"));
    MakeInput(ws, 6, 2);
    Border(ws, 8, 0, 8, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(8, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(8, 1, QStringLiteral(" "));
}

void RebuildSTABLE(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 6 && col == 2) {
        ws.ComboVariableOAG = ChosenComboCode(ws);
    } else if (row == 4 && col == 2) {
        ChooseLifeTableDataType(ws, ChosenComboCode(ws));
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(STABLE, 15, LayOutSTABLE, RebuildSTABLE);

}  // namespace kalv::app
