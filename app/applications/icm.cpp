// ICM: single-year probabilities of dying under age five from q(x,n) of the age groups 0-1,
// 1-5 and 5-10. A title and three values; no combo cells.
#include "applications/icm_layout.h"
#include "applications/layout_table.h"
#include "applications/template_frame.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kIcmCells[] = {
    ColumnFormat(icm::kProbabilities.Col1, "0.00000"),
    InputCells(icm::kTitle),
    Text(1, 0, "TITLE:"),
    Border({5, 0, 5, 1}, {0, 1, 0, 1, 0, 0}),
    Text(5, 0, "Age Group"),
    Text(5, 1, "     q(x,n)"),
    InputCells(icm::kProbabilities),
    Text(icm::kProbabilities.Row1, 0, "    0 -   1"),
    Text(icm::kProbabilities.Row1 + 1, 0, "    1 -   5"),
    Text(icm::kProbabilities.Row1 + 2, 0, "    5 - 10"),
};
// clang-format on

void LayOutICM(Worksheet& ws) { ApplyLayout(ws, kIcmCells); }

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kICMTabOrder[] = {
    TabCell(icm::kTitle),
    TabColumn(icm::kProbabilities),
};
KALV_APPLICATION_TAB_ORDER(ICM, 9, kICMTabOrder, {});

KALV_APPLICATION_TEMPLATE(ICM, 9, LayOutICM, nullptr);
KALV_APPLICATION_LABELLED_TABLES(ICM, 9, icm::kLabelledTables);

}  // namespace kalv::app
