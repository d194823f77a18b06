// STABLE: a stable population from q(x,n), m(x,n) or l(x) by age and the rate of natural
// increase. The data block appears when a data type is chosen.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/life_table_input.h"
#include "applications/stable_layout.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kStableCells[] = {
    ColumnFormat(2, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(stable::kTitle),
    Text(3, 1, "           Sex:"),
    InputCells(stable::kSex),
    Text(4, 1, " Data Type:"),
    InputCells(stable::kDataType),
    Text(5, 0, " Rate of Natural Increase:"),
    InputCells(stable::kGrowthRate),
    Text(6, 0, "(Output) open age group:"),
    InputCells(stable::kOpenAgeGroup),
    Border({8, 0, 8, 1}, {0, 1, 0, 1, 0, 0}),
    Text(8, 0, "Age Group"),
    Text(8, 1, " "),
};
// clang-format on

void LayOutSTABLE(Worksheet& ws) {
    // Room for the run's long headings in columns 15 and 17.
    WidenColumn(ws, 15, 1.55);
    WidenColumn(ws, 17, 1.3);
    ApplyLayout(ws, kStableCells);
}

void RebuildSTABLE(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == stable::kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == stable::kOpenAgeGroup) {
        ws.ComboVariableOAG = ChosenComboCode(ws);
    } else if (changed == stable::kDataType) {
        ChooseLifeTableDataType(ws, ChosenComboCode(ws));
    }
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kSTABLETabOrder[] = {
    TabCell(stable::kTitle),
    TabRows(stable::kSex, stable::kOpenAgeGroup),
    TabColumn(life_table_input::kValuesToLastExactAge),
};
KALV_APPLICATION_TAB_ORDER(STABLE, 15, kSTABLETabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kSTABLEComboCells[] = {
    {stable::kSex, ComboListId::SexList},
    {stable::kDataType, ComboListId::DataTypeList},
    {stable::kOpenAgeGroup, ComboListId::OutputOpenAgeList},
};
KALV_APPLICATION_COMBO_CELLS(STABLE, 15, kSTABLEComboCells);

KALV_APPLICATION_TEMPLATE(STABLE, 15, LayOutSTABLE, RebuildSTABLE);
KALV_APPLICATION_LABELLED_TABLES(STABLE, 15, stable::kLabelledTables);

}  // namespace kalv::app
