// ORPHAN: adult mortality of women from the proportions of respondents whose mother is still
// alive, by age group of the respondents.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

int scaled(int twips, double factor) { return static_cast<int>(std::nearbyint(twips * factor)); }

QString ageGroup(int a) {
    return QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
           QString::number(a + 5);
}

void LayOutORPHAN(Worksheet& ws) {
    ws.SS.SetColWidth(5, scaled(ws.SS.ColWidth(5), 1.1));
    ws.SS.SetColWidth(12, scaled(ws.SS.ColWidth(12), 1.6));
    ws.SS.SetColWidth(14, scaled(ws.SS.ColWidth(14), 1.1));
    ws.SS.SetColWidth(27, scaled(ws.SS.ColWidth(27), 1.1));
    ws.SS.SetColFormat(5, QStringLiteral("0.0000"));
    ws.SS.SetColFormat(1, QStringLiteral("0.000"));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("        Month:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 1, QStringLiteral("          Year:"));
    MakeInput(ws, 4, 2);
    ws.SS.SetText(5, 0, QStringLiteral("Mean Age at Childbearing:"));
    MakeInput(ws, 5, 2);
    Border(ws, 7, 0, 8, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(7, 0, QStringLiteral("     Average Number of"));
    ws.SS.SetText(8, 0, QStringLiteral("      Children Ever Born"));
    for (int r = 9; r <= 11; ++r) {
        ws.SS.SetText(r, 0, ageGroup(15 + 5 * (r - 9)) + QStringLiteral(":"));
        MakeInput(ws, r, 1);
    }
    Border(ws, 4, 4, 6, 4, 1, 1, 0, 1, 0, 0);
    ws.SS.SetText(4, 4, QStringLiteral("Age group"));
    ws.SS.SetText(5, 4, QStringLiteral("      of"));
    ws.SS.SetText(6, 4, QStringLiteral("Respondent"));
    for (int r = 7; r <= 13; ++r) ws.SS.SetText(r, 4, ageGroup(15 + 5 * (r - 7)));
    Border(ws, 3, 5, 6, 5, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(3, 5, QStringLiteral(" Proportion of"));
    ws.SS.SetText(4, 5, QStringLiteral("   Population"));
    ws.SS.SetText(5, 5, QStringLiteral("  with Mother"));
    ws.SS.SetText(6, 5, QStringLiteral("    Still Alive"));
    MakeInput(ws, 7, 5, 13, 5);
}

void RebuildORPHAN(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) ws.ComboVariableMonth1 = ChosenComboCode(ws);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(ORPHAN, 12, LayOutORPHAN, RebuildORPHAN);

}  // namespace kalv::app
