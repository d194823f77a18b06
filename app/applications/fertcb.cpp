// FERTCB: age-specific fertility rates from children ever born by age of woman at one
// enumeration or, optionally, two; the second stands beside the first.
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

// One enumeration's block: labels in column L, month, year and data in column D.
void layOutEnumeration(Worksheet& ws, int L, int D, const QString& heading) {
    Border(ws, 4, D, 5, D, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(4, D, heading);
    ws.SS.SetText(5, D, QStringLiteral("Enumeration"));
    ws.SS.SetText(6, L, QStringLiteral("Month"));
    ws.SS.SetText(7, L, QStringLiteral("Year"));
    MakeInput(ws, 6, D, 7, D);
    Border(ws, 11, L, 14, D, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(12, L, QStringLiteral(" Age Group"));
    ws.SS.SetText(13, L, QStringLiteral("  of Woman"));
    ws.SS.SetText(12, D, QStringLiteral("    Children"));
    ws.SS.SetText(13, D, QStringLiteral("  Ever Born"));
    MakeInput(ws, 17, D, 23, D);
    for (int r = 17; r <= 23; ++r) {
        const int a = 15 + 5 * (r - 17);
        ws.SS.SetText(r, L,
                      QStringLiteral("   ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
}

void LayOutFERTCB(Worksheet& ws) {
    MakeInput(ws, 1, 1);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    layOutEnumeration(ws, 0, 1, QStringLiteral("       First"));
    ws.SS.SetText(3, 6, QStringLiteral("** Optional **"));
    ws.SS.SetText(10, 6, QStringLiteral("** Optional **"));
    layOutEnumeration(ws, 5, 6, QStringLiteral("    Second"));
}

void RebuildFERTCB(Worksheet& ws, int row, int col) {
    if (row == 6 && col == 1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (row == 6 && col == 6) ws.ComboVariableMonth2 = ChosenComboCode(ws);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(FERTCB, 7, LayOutFERTCB, RebuildFERTCB);

}  // namespace kalv::app
