// COMPAR: an empirical set of q(x,n), m(x,n) or l(x) up to age 80, compared with every model
// family. The data block appears when a data type is chosen.
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/life_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutCOMPAR(Worksheet& ws) {
    ws.SS.SetColFormat(2, QStringLiteral("0.00000"));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 1, QStringLiteral(" Data Type:"));
    MakeInput(ws, 4, 2);
    Border(ws, 7, 0, 8, 1, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(7, 0, QStringLiteral("      Age"));
    ws.SS.SetText(8, 0, QStringLiteral("    Group"));
    ws.SS.SetText(7, 1, QStringLiteral(" "));
    ws.SS.SetText(8, 1, QStringLiteral(" "));
}

void RebuildCOMPAR(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 4 && col == 2) {
        ChooseComparisonDataType(ws, ChosenComboCode(ws));
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(COMPAR, 6, LayOutCOMPAR, RebuildCOMPAR);

}  // namespace kalv::app
