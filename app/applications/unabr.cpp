// UNABR: graduation of observed q(x,n) for the eighteen age groups 0-1, 1-5, 5-10, ... 80-85.
// A title and eighteen values; no combo cells.
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/template_frame.h"
#include "applications/unabr_layout.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kUnabrCells[] = {
    ColumnFormat(1, "0.00000"),
    InputCells(unabr::kTitle),
    Text(1, 0, "TITLE:"),
    Border({3, 0, 4, 1}, {0, 1, 0, 1, 0, 0}),
    Text(4, 0, "Age Group"),
    Text(3, 1, " Observed"),
    Text(4, 1, "     q(x,n)"),
    InputCells(unabr::kObserved),
};
// clang-format on

void LayOutUNABR(Worksheet& ws) {
    ApplyLayout(ws, kUnabrCells);
    const int first = unabr::kObserved.Row1;
    ws.SS.SetText(first, 0, QStringLiteral("     0 -   1"));
    ws.SS.SetText(first + 1, 0, QStringLiteral("     1 -   5"));
    ws.SS.SetText(first + 2, 0, QStringLiteral("     5 - 10"));
    for (int r = first + 3; r <= unabr::kObserved.Row2; ++r) {
        const int a = 5 * (r - first - 1);
        ws.SS.SetText(r, 0, QStringLiteral("   %1 - %2").arg(a).arg(a + 5));
    }
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kUNABRTabOrder[] = {
    TabCell(unabr::kTitle),
    TabColumn(unabr::kObserved),
};
KALV_APPLICATION_TAB_ORDER(UNABR, 16, kUNABRTabOrder, {});

KALV_APPLICATION_TEMPLATE(UNABR, 16, LayOutUNABR, nullptr);
KALV_APPLICATION_LABELLED_TABLES(UNABR, 16, unabr::kLabelledTables);

}  // namespace kalv::app
