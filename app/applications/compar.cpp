// COMPAR: an empirical set of q(x,n), m(x,n) or l(x) up to age 80, compared with every model
// family. The data block appears when a data type is chosen.
#include "applications/combo_rebuild.h"
#include "applications/compar_layout.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/life_table_input.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kComparCells[] = {
    ColumnFormat(2, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(compar::kTitle),
    Text(compar::kSex.Row, 1, "           Sex:"),
    InputCells(compar::kSex),
    Text(compar::kDataType.Row, 1, " Data Type:"),
    InputCells(compar::kDataType),
    Border({7, 0, 8, 1}, {1, 1, 1, 1, 1, 0}),
    Text(7, 0, "      Age"),
    Text(8, 0, "    Group"),
    Text(life_table_input::kComparisonHeading1, " "),
    Text(life_table_input::kComparisonHeading2, " "),
};
// clang-format on

void LayOutCOMPAR(Worksheet& ws) { ApplyLayout(ws, kComparCells); }

void RebuildCOMPAR(Worksheet& ws, int row, int col) {
    using namespace compar;
    const Cell changed{row, col};
    if (changed == kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == kDataType) {
        ChooseComparisonDataType(ws, ChosenComboCode(ws));
    }
}

}  // namespace

// The order in which Tab visits the input cells. The values run on to the row below the last
// exact age, which no data type asks for.
constexpr TabRun kCOMPARTabOrder[] = {
    TabCell(compar::kTitle),
    TabRows(compar::kSex, compar::kDataType),
    TabRows({life_table_input::kComparisonValues.Row1, life_table_input::kComparisonValues.Col1},
            {life_table_input::kComparisonLastExactAge.Row + 1,
             life_table_input::kComparisonLastExactAge.Col}),
};
KALV_APPLICATION_TAB_ORDER(COMPAR, 6, kCOMPARTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kCOMPARComboCells[] = {
    {compar::kSex, ComboListId::SexList},
    {compar::kDataType, ComboListId::DataTypeList},
};
KALV_APPLICATION_COMBO_CELLS(COMPAR, 6, kCOMPARComboCells);

KALV_APPLICATION_TEMPLATE(COMPAR, 6, LayOutCOMPAR, RebuildCOMPAR);
KALV_APPLICATION_LABELLED_TABLES(COMPAR, 6, compar::kLabelledTables);

}  // namespace kalv::app
