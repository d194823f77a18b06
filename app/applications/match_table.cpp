/*
 * Writes table rows from kTableRow + 1 down and life-table column j into column kTableColumn + j,
 * clipped to the grid, then the open-age marks and the summary.
 */
#include "applications/match_table.h"

#include <algorithm>

namespace kalv::app {

void WriteMatchTable(Worksheet& ws, int n, const MatchTableValue& value,
                     const SurvivorRatio& ratio) {
    const int H = match::kTableRow;
    const int C = match::kTableColumn;
    const int lastRow = std::min(H + n, ws.SS.Rows() - 1);
    for (int k = 1; H + k <= lastRow; ++k) {
        for (int j = 1; j <= 9; ++j) {
            if (const std::optional<double> v = value(k, j)) {
                ws.SS.SetNumber(H + k, C + j, *v);
            } else {
                // An empty text clears whatever an earlier table left in that cell.
                ws.SS.SetText(H + k, C + j, QString());
            }
        }
    }
    // Marks and summary need the whole table inside the grid: with kTableRow 5 and n = 22, a grid
    // of 27 rows or fewer gets none.
    if (n <= 0 || H + n >= ws.SS.Rows()) return;
    WriteOpenAgeMarks(ws, H, C, n);
    WriteSummaryValues(ws, H, C, n, QStringLiteral("         N.A."), ratio);
}

}  // namespace kalv::app
