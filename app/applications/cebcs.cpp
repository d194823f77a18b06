// CEBCS: infant and childhood mortality from the average numbers of children ever born and
// surviving of seven groups of women. The rows carry the age groups of the women and the
// marital duration groups side by side; the tabulation choice says which the data follow.
#include <cmath>

#include "applications/cebcs_layout.h"
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kCebcsCells[] = {
    ColumnFormat(cebcs::kEverBorn.Col1, "0.000"),
    ColumnFormat(cebcs::kSurviving.Col1, "0.000"),
    Text(1, 0, "TITLE:"),
    InputCells(cebcs::kTitle),
    Text(3, 0, "Mean Age at"),
    Text(cebcs::kMeanAge.Row, 0, "Childbearing:"),
    InputCells(cebcs::kMeanAge),
    Text(cebcs::kMonth.Row, 0, "         Month:"),
    InputCells(cebcs::kMonth),
    Text(cebcs::kYear.Row, 0, "           Year:"),
    InputCells(cebcs::kYear),
    Text(cebcs::kTabulation.Row, 0, "   Tabulation:"),
    InputCells(cebcs::kTabulation),
    // Row 9 of the two data columns has no line between them: its text heads both. A range's
    // edge of width 0 also clears the neighbour's line on that edge, so the ranges without a
    // left or top line go first and the lines they share with the others are drawn after them.
    Border({10, 2, 12, 3}, {0, 0, 1, 1, 1, 0}),
    Border({9, 2, 9, 3}, {0, 1, 1, 1, 0, 0}),
    Border({9, 0, 12, 1}, {1, 1, 1, 1, 1, 0}),
    Text(9, 0, "       Age"),
    Text(10, 0, "     Group"),
    Text(11, 0, "        of"),
    Text(12, 0, "    Woman"),
    Text(9, 1, "     Marital"),
    Text(10, 1, "    Duration"),
    Text(11, 1, "   Group of"),
    Text(12, 1, "    Woman"),
    Text(9, 2, "     Average Number of"),
    Text(10, 2, "    Children"),
    Text(11, 2, "       Ever"),
    Text(12, 2, "       Born"),
    Text(10, 3, "    Children"),
    Text(11, 3, "   Surviving"),
};
// clang-format on

void LayOutCEBCS(Worksheet& ws) {
    using namespace cebcs;
    WidenColumn(ws, 0, 1.05);
    ApplyLayout(ws, kCebcsCells);
    // The age groups 15-20 ... 45-50 of the women in column 0, the marital duration groups
    // 0-5 ... 30-35 in column 1, one a row of the data.
    const int first = kEverBorn.Row1;
    for (int k = 0; k <= 6; ++k) {
        const int a = 15 + 5 * k;
        ws.SS.SetText(first + k, 0,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    ws.SS.SetText(first, 1, QStringLiteral("      0 -   5"));
    ws.SS.SetText(first + 1, 1, QStringLiteral("      5 - 10"));
    for (int k = 2; k <= 6; ++k) {
        const int d = 5 * k;
        ws.SS.SetText(first + k, 1,
                      QStringLiteral("    ") + QString::number(d) + QStringLiteral(" - ") +
                          QString::number(d + 5));
    }
    MakeInput(ws, kEverBorn.Row1, kEverBorn.Col1, kSurviving.Row2, kSurviving.Col2);
}

// The choices only record what the data are; the layout stays as it is.
void RebuildCEBCS(Worksheet& ws, int row, int col) {
    using namespace cebcs;
    const Cell changed{row, col};
    if (changed == kMonth) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (changed == kTabulation) ws.ComboVariableFertilityTabulation = ChosenComboCode(ws);
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kCEBCSTabOrder[] = {
    TabCell(cebcs::kTitle),
    TabRows(cebcs::kMeanAge, cebcs::kTabulation),
    TabColumn(cebcs::kEverBorn),
    TabColumn(cebcs::kSurviving),
};
KALV_APPLICATION_TAB_ORDER(CEBCS, 3, kCEBCSTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kCEBCSComboCells[] = {
    {cebcs::kMonth, ComboListId::MonthList},
    {cebcs::kTabulation, ComboListId::TabulationList},
};
KALV_APPLICATION_COMBO_CELLS(CEBCS, 3, kCEBCSComboCells);

KALV_APPLICATION_TEMPLATE(CEBCS, 3, LayOutCEBCS, RebuildCEBCS);
KALV_APPLICATION_LABELLED_TABLES(CEBCS, 3, cebcs::kLabelledTables);

}  // namespace kalv::app
