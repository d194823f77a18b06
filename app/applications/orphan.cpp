// ORPHAN: adult mortality of women from the proportions of respondents whose mother is still
// alive, by age group of the respondents.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/orphan_layout.h"
#include "applications/respondent_age_groups.h"
#include "applications/template_frame.h"
#include "common/twips.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kOrphanInputCells[] = {
    ColumnFormat(5, "0.0000"),
    ColumnFormat(1, "0.000"),
    Text(1, 0, "TITLE:"),
    InputCells(orphan::kTitle),
    Text(3, 1, "        Month:"),
    InputCells(orphan::kMonth),
    Text(4, 1, "          Year:"),
    InputCells(orphan::kYear),
    Text(5, 0, "Mean Age at Childbearing:"),
    InputCells(orphan::kMeanAgeAtChildbearing),
    Border({7, 0, 8, 1}, {0, 1, 0, 1, 0, 0}),
    Text(7, 0, "     Average Number of"),
    Text(8, 0, "      Children Ever Born"),
};

// A boxed four-line heading over column 5 in rows 3 to 6, with the proportion inputs in rows 7 to
// 13 beneath it.
constexpr LayoutStep kOrphanProportionCells[] = {
    Border({3, 5, 6, 5}, {1, 1, 1, 1, 0, 0}),
    Text(3, 5, " Proportion of"),
    Text(4, 5, "   Population"),
    Text(5, 5, "  with Mother"),
    Text(6, 5, "    Still Alive"),
    InputCells(orphan::kProportions),
};
// clang-format on

void LayOutORPHAN(Worksheet& ws) {
    // Columns widened by a share of whatever width the worksheet gives them.
    ws.SS.SetColWidth(5, scaledTwips(ws.SS.ColWidth(5), 1.1));
    // Each width is scaled from the width the column has now; for example, column 12 ends about 60
    // % wider, so 1000 twips become about 1600.
    ws.SS.SetColWidth(12, scaledTwips(ws.SS.ColWidth(12), 1.6));
    ws.SS.SetColWidth(14, scaledTwips(ws.SS.ColWidth(14), 1.1));
    ws.SS.SetColWidth(27, scaledTwips(ws.SS.ColWidth(27), 1.1));
    ApplyLayout(ws, kOrphanInputCells);
    // Rows 9 to 11 are labelled with ages 15, 20 and 25, five years per row from 15, and each
    // row's column 1 becomes an input cell.
    const CellRange born = orphan::kChildrenEverBorn;
    for (int r = born.Row1; r <= born.Row2; ++r) {
        ws.SS.SetText(r, 0,
                      respondents::AgeGroupLabel(15 + 5 * (r - born.Row1)) + QStringLiteral(":"));
        MakeInput(ws, r, born.Col1);
    }
    ApplyLayout(ws, respondents::kAgeGroupHeading);
    const CellRange proportions = orphan::kProportions;
    // The seven proportion rows 7 to 13 run from ages 15 at row 7 to 45 at row 13, labelled in the
    // shared age-group column.
    for (int r = proportions.Row1; r <= proportions.Row2; ++r) {
        ws.SS.SetText(r, respondents::kAgeGroupColumn,
                      respondents::AgeGroupLabel(15 + 5 * (r - proportions.Row1)));
    }
    ApplyLayout(ws, kOrphanProportionCells);
}

void RebuildORPHAN(Worksheet& ws, int row, int col) {
    // Only the month cell offers a list; a change to any other cell leaves the worksheet's stored
    // choices untouched.
    if (Cell{row, col} == orphan::kMonth) ws.ComboVariableMonth1 = ChosenComboCode(ws);
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kORPHANTabOrder[] = {
    TabCell(orphan::kTitle),
    TabRows(orphan::kMonth, orphan::kMeanAgeAtChildbearing),
    TabColumn(orphan::kChildrenEverBorn),
    TabColumn(orphan::kProportions),
};
// Tab visits the title, then the choices from the month down to the mean age, then the
// children-ever-born column and last the proportions column.
KALV_APPLICATION_TAB_ORDER(ORPHAN, 12, kORPHANTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kORPHANComboCells[] = {
    {orphan::kMonth, ComboListId::MonthList},
};
KALV_APPLICATION_COMBO_CELLS(ORPHAN, 12, kORPHANComboCells);

// The rebuild hook is given each changed cell, and RebuildORPHAN reacts only to the month.
KALV_APPLICATION_TEMPLATE(ORPHAN, 12, LayOutORPHAN, RebuildORPHAN);
KALV_APPLICATION_LABELLED_TABLES(ORPHAN, 12, orphan::kLabelledTables);

}  // namespace kalv::app
