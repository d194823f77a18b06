// LIFTB: a life table from q(x,n), m(x,n) or l(x) by age. The data block appears when a data
// type is chosen.
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kLiftbCells[] = {
    ColumnFormat(2, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(liftb::kTitle),
    Text(3, 1, "           Sex:"),
    InputCells(liftb::kSex),
    Text(4, 1, " Data Type:"),
    InputCells(liftb::kDataType),
    Text(5, 0, "(Output) open age group:"),
    InputCells(liftb::kOpenAgeGroup),
    Border({8, 0, 8, 1}, {0, 1, 0, 1, 0, 0}),
    Text(8, 0, "Age Group"),
    Text(8, 1, " "),
};
// clang-format on

void LayOutLIFTB(Worksheet& ws) { ApplyLayout(ws, kLiftbCells); }

void RebuildLIFTB(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == liftb::kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == liftb::kOpenAgeGroup) {
        ws.ComboVariableOAG = ChosenComboCode(ws);
    } else if (changed == liftb::kDataType) {
        ChooseLifeTableDataType(ws, ChosenComboCode(ws));
    }
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kLIFTBTabOrder[] = {
    TabCell(liftb::kTitle),
    TabRows(liftb::kSex, liftb::kOpenAgeGroup),
    TabColumn(life_table_input::kValuesToLastExactAge),
};
KALV_APPLICATION_TAB_ORDER(LIFTB, 10, kLIFTBTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kLIFTBComboCells[] = {
    {liftb::kSex, ComboListId::SexList},
    {liftb::kDataType, ComboListId::DataTypeList},
    {liftb::kOpenAgeGroup, ComboListId::OutputOpenAgeList},
};
KALV_APPLICATION_COMBO_CELLS(LIFTB, 10, kLIFTBComboCells);

KALV_APPLICATION_TEMPLATE(LIFTB, 10, LayOutLIFTB, RebuildLIFTB);
KALV_APPLICATION_LABELLED_TABLES(LIFTB, 10, liftb::kLabelledTables);

}  // namespace kalv::app
