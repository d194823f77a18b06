// MATCH: a model life table of a chosen family and sex whose value of one indicator at one
// age equals a given value, or a series of them up to a final value. After a run of a series,
// the table selector at (3,7) shows any table of the series in the worksheet.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/match_results.h"
#include "applications/model_table_input.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutMATCH(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.StartLowerGrid = 37;
    Shade(ws, 1, 0, 36, 18);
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

const QString kOpenAgeMarker = QStringLiteral("         ...");
const QString kNotAvailable = QStringLiteral("         N.A.");

// 1 - l(x+n) / l(x) from the l(x) cells of column 8; empty when l(x) is 0.
void writeSummaryValue(Worksheet& ws, int row, int lxnRow, int lxRow) {
    const double lx = ws.SS.Value(lxRow, 8);
    if (lx == 0) {
        ws.SS.SetText(row, 17, QString());
        return;
    }
    ws.SS.SetNumber(row, 17, 1 - ws.SS.Value(lxnRow, 8) / lx);
}

// Table t of the worksheet's last run (t = the chosen item's position + 1) in rows 6 to n+5,
// columns 6 to 14, with its summary values.
void showTable(Worksheet& ws) {
    const int t = ws.ComboVariableIndex == -1 ? 1 : ws.ComboVariableIndex + 1;
    const MatchRunResults* results = FindMatchResults(ws);
    const int n = results ? results->MatchTableFlags[1] : 0;
    // The table's rows that lie in the grid; a value the results do not hold shows empty.
    const int lastRow = std::min(n + 5, ws.SS.Rows() - 1);
    for (int h = 1; h + 5 <= lastRow; ++h) {
        for (int j = 1; j <= 9; ++j) {
            const std::optional<double> v = results->LastValue(h, j, t);
            if (v)
                ws.SS.SetNumber(h + 5, j + 5, *v);
            else
                ws.SS.SetText(h + 5, j + 5, QString());
        }
    }
    if (n <= 0 || n + 5 >= ws.SS.Rows()) return;
    ws.SS.SetText(n + 5, 7, kOpenAgeMarker);
    ws.SS.SetText(n + 5, 11, kOpenAgeMarker);
    writeSummaryValue(ws, 6, 8, 6);    // q(0,5)
    writeSummaryValue(ws, 7, 14, 10);  // q(15,20)
    writeSummaryValue(ws, 8, 17, 10);  // q(15,35)
    writeSummaryValue(ws, 9, 19, 10);  // q(15,45)
    if (n < 16)
        ws.SS.SetText(10, 17, kNotAvailable);
    else
        writeSummaryValue(ws, 10, 21, 13);  // q(30,40)
    if (n < 18)
        ws.SS.SetText(11, 17, kNotAvailable);
    else
        writeSummaryValue(ws, 11, 23, 19);  // q(60,20)
}

void RebuildMATCH(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 9 && col == 2) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
        ApplyAgeCells(ws, NewFamilyInterval(ws));
    } else if (row == 4 && col == 2) {
        ChooseModelFamily(ws);
    } else if (row == 3 && col == 7) {
        showTable(ws);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(MATCH, 11, LayOutMATCH, RebuildMATCH);

}  // namespace kalv::app
