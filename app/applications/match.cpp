// MATCH: a model life table of a chosen family and sex whose value of one indicator at one
// age equals a given value, or a series of them up to a final value. After a run of a series,
// the table selector at (3,7) shows any table of the series in the worksheet.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/match_results.h"
#include "applications/match_table.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutMATCH(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.SS.SetColWidth(1, static_cast<int>(std::nearbyint(ws.SS.ColWidth(1) * 1.15)));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("           Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 0, QStringLiteral("    Model life table pattern:"));
    MakeInput(ws, 4, 2);
    Underline(ws, 7, 1, 2);
    ws.SS.SetText(7, 1, QStringLiteral("The desired model life table"));
    ws.SS.SetText(8, 1, QStringLiteral("has a value of:"));
    MakeInput(ws, 8, 2);
    ws.SS.SetText(9, 1, QStringLiteral("for column:"));
    MakeInput(ws, 9, 2);
    ws.SS.SetText(10, 1, QStringLiteral("at age:"));
    MakeInput(ws, 10, 2);
    Underline(ws, 12, 0, 3);
    ws.SS.SetText(12, 0, QStringLiteral("Enter below if more than one life table is desired"));
    ws.SS.SetText(13, 0, QStringLiteral("Desired value for final table:"));
    MakeInput(ws, 13, 2);
    ws.SS.SetText(14, 0, QStringLiteral("Increment between tables:"));
    MakeInput(ws, 14, 2);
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
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 9 && col == 2) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        ApplyAgeCells(ws, NewFamilyInterval(ws));
    } else if (row == 4 && col == 2) {
        ChooseModelFamily(ws);
    } else if (row == kMatchSelectorRow && col == kMatchSelectorColumn) {
        showTable(ws);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(MATCH, 11, LayOutMATCH, RebuildMATCH);

}  // namespace kalv::app
