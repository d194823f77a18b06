// MATCH: a model life table of a chosen family and sex whose value of one indicator at one
// age equals a given value, or a series of them up to a final value. After a run of a series,
// the table selector shows any table of the series in the worksheet.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/match_layout.h"
#include "applications/match_results.h"
#include "applications/match_table.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
// The choices above the matched value.
constexpr LayoutStep kMatchChoiceCells[] = {
    ColumnFormat(1, "0.00000"),
    Text(1, 0, "TITLE:"),
    InputCells(match::kTitle),
    Text(3, 1, "           Sex:"),
    InputCells(match::kSex),
    Text(4, 0, "    Model life table pattern:"),
    InputCells(match::kFamily),
};

// A series of tables below it.
constexpr LayoutStep kMatchSeriesCells[] = {
    Underline(12, 0, 3),
    Text(12, 0, "Enter below if more than one life table is desired"),
    Text(13, 0, "Desired value for final table:"),
    InputCells(match::kFinalValue),
    Text(14, 0, "Increment between tables:"),
    InputCells(match::kIncrement),
};
// clang-format on

void LayOutMATCH(Worksheet& ws) {
    // The values' column is widened by 15 % of whatever width the worksheet gives it.
    WidenColumn(ws, 1, 1.15);
    ApplyLayout(ws, kMatchChoiceCells);
    ApplyLayout(ws, match::kMatchedValueSteps);
    ApplyLayout(ws, kMatchSeriesCells);
}

// Table t of the worksheet's last run (t = the chosen item's position + 1) where the run wrote
// table 1, with its summary values; a value the results do not hold shows empty, and so does a
// summary value whose l(x) is 0.
void showTable(Worksheet& ws) {
    const int t = ws.ComboVariableIndex == -1 ? 1 : ws.ComboVariableIndex + 1;
    const MatchRunResults* results = FindMatchResults(ws);
    const int n = results ? results->MatchTableFlags[1] : 0;
    WriteMatchTable(
        ws, n, [results, t](int k, int j) { return results->LastValue(k, j, t); },
        [](double lxn, double lx) -> std::optional<double> {
            if (lx == 0) return std::nullopt;
            return lxn / lx;
        });
}

void RebuildMATCH(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == match::kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == match::kIndicator) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        ApplyAgeCells(ws, NewFamilyInterval(ws));
    } else if (changed == match::kFamily) {
        ChooseModelFamily(ws);
    } else if (changed == match::kSelector) {
        showTable(ws);
    }
}

}  // namespace

// The order in which Tab visits the input cells. The interval's second age (10,3) is an input of
// the MATCH worksheet like (10,2), so Tab visits it right after.
constexpr TabRun kMATCHTabOrder[] = {
    TabCell(match::kTitle),
    TabRows(match::kSex, match::kUserModelTitle),
    TabRows(match::kMatchedValue, match::kAge),
    TabCell(match::kInterval),
    TabRows(match::kFinalValue, match::kIncrement),
    TabColumn(match::kUserModelValues),
    TabCell(match::kSelector),
};
KALV_APPLICATION_TAB_ORDER(MATCH, 11, kMATCHTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kMATCHComboCells[] = {
    {match::kSex, ComboListId::SexList},
    {match::kFamily, ComboListId::FamilyListAll},
    {match::kIndicator, ComboListId::IndicatorList},
    {match::kSelector, ComboListId::ComboFill},
};
KALV_APPLICATION_COMBO_CELLS(MATCH, 11, kMATCHComboCells);

KALV_APPLICATION_TEMPLATE(MATCH, 11, LayOutMATCH, RebuildMATCH);
KALV_APPLICATION_LABELLED_TABLES(MATCH, 11, match::kLabelledTables);

}  // namespace kalv::app
