// FERTPF: age-specific fertility rates from children ever born and the age pattern of
// fertility at one enumeration or, optionally, two; the second block stands 26 rows below the
// first.
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kSecondBlock = 26;  // rows between the two enumerations' blocks

void layOutEnumeration(Worksheet& ws, int s, const QString& heading) {
    Border(ws, 4 + s, 1, 5 + s, 1, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(4 + s, 1, heading);
    ws.SS.SetText(5 + s, 1, QStringLiteral("Enumeration"));
    ws.SS.SetText(6 + s, 0, QStringLiteral("Month"));
    ws.SS.SetText(7 + s, 0, QStringLiteral("Year"));
    ws.SS.SetText(8 + s, 0, QStringLiteral("Fertility pattern is tabulated by age of"));
    ws.SS.SetText(9 + s, 0, QStringLiteral("woman at:"));
    MakeInput(ws, 6 + s, 1, 7 + s, 1);
    MakeInput(ws, 9 + s, 1);
    Border(ws, 11 + s, 0, 14 + s, 2, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(12 + s, 0, QStringLiteral(" Age Group"));
    ws.SS.SetText(13 + s, 0, QStringLiteral("  of Woman"));
    ws.SS.SetText(12 + s, 1, QStringLiteral("    Children"));
    ws.SS.SetText(13 + s, 1, QStringLiteral("  Ever Born"));
    ws.SS.SetText(11 + s, 2, QStringLiteral("Age Specific"));
    ws.SS.SetText(12 + s, 2, QStringLiteral("     Fertility"));
    ws.SS.SetText(13 + s, 2, QStringLiteral("     Pattern"));
    ws.SS.SetText(14 + s, 2, QStringLiteral("  (A.S.F.P.)"));
    MakeInput(ws, 17 + s, 1, 23 + s, 2);
    for (int r = 17 + s; r <= 23 + s; ++r) ws.SS.SetText(r, 2, QStringLiteral("  "));
    for (int r = 17 + s; r <= 23 + s; ++r) {
        const int a = 15 + 5 * (r - 17 - s);
        ws.SS.SetText(r, 0,
                      QStringLiteral("   ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
}

void LayOutFERTPF(Worksheet& ws) {
    ws.SS.SetColFormat(2, QStringLiteral("0.0000"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    layOutEnumeration(ws, 0, QStringLiteral("       First"));
    ws.SS.SetText(29, 0, QStringLiteral("***The Second Enumeration is Optional ***"));
    layOutEnumeration(ws, kSecondBlock, QStringLiteral("    Second"));
}

void RebuildFERTPF(Worksheet& ws, int row, int col) {
    if (col != 1) return;
    if (row == 6) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (row == 32) ws.ComboVariableMonth2 = ChosenComboCode(ws);
    if (row == 9) ws.ComboVariableFertilityType1 = ChosenComboCode(ws);
    if (row == 35) ws.ComboVariableFertilityType2 = ChosenComboCode(ws);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(FERTPF, 8, LayOutFERTPF, RebuildFERTPF);

}  // namespace kalv::app
