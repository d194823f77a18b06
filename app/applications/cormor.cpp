// CORMOR: for one value of one indicator at one age, the corresponding probabilities of dying
// in each of the nine model families.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/cormor_layout.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kCormorCells[] = {
    ColumnFormat(1, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(cormor::kTitle),
    Text(4, 1, "Sex:"),
    InputCells(cormor::kSex),
};
// clang-format on

void LayOutCORMOR(Worksheet& ws) {
    // The values' column is widened by 15 % of whatever width the worksheet gives it.
    WidenColumn(ws, 1, 1.15);
    ApplyLayout(ws, kCormorCells);
    ApplyLayout(ws, match::kMatchedValueSteps);
}

void RebuildCORMOR(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == cormor::kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == cormor::kIndicator) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        // No family cell: m(x,n) and q(x,n) are always over an interval.
        ApplyAgeCells(ws, ws.ComboVariableDataType <= 2);
    }
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kCORMORTabOrder[] = {
    TabCell(cormor::kTitle),
    TabCell(cormor::kSex),
    TabRows(cormor::kMatchedValue, cormor::kAge),
    TabCell(cormor::kInterval),
};
KALV_APPLICATION_TAB_ORDER(CORMOR, 19, kCORMORTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kCORMORComboCells[] = {
    {cormor::kSex, ComboListId::SexList},
    {cormor::kIndicator, ComboListId::IndicatorList},
};
KALV_APPLICATION_COMBO_CELLS(CORMOR, 19, kCORMORComboCells);

KALV_APPLICATION_TEMPLATE(CORMOR, 19, LayOutCORMOR, RebuildCORMOR);
KALV_APPLICATION_LABELLED_TABLES(CORMOR, 19, cormor::kLabelledTables);

}  // namespace kalv::app
