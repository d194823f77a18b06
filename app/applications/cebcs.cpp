// CEBCS: infant and childhood mortality from the average numbers of children ever born and
// surviving of seven groups of women. The rows carry the age groups of the women and the
// marital duration groups side by side; the tabulation choice says which the data follow.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutCEBCS(Worksheet& ws) {
    ws.SS.SetColWidth(0, static_cast<int>(std::nearbyint(ws.SS.ColWidth(0) * 1.05)));
    ws.SS.SetColFormat(2, QStringLiteral("0.000"));
    ws.SS.SetColFormat(3, QStringLiteral("0.000"));

    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 0, QStringLiteral("Mean Age at"));
    ws.SS.SetText(4, 0, QStringLiteral("Childbearing:"));
    MakeInput(ws, 4, 1);
    ws.SS.SetText(5, 0, QStringLiteral("         Month:"));
    MakeInput(ws, 5, 1);
    ws.SS.SetText(6, 0, QStringLiteral("           Year:"));
    MakeInput(ws, 6, 1);
    ws.SS.SetText(7, 0, QStringLiteral("   Tabulation:"));
    MakeInput(ws, 7, 1);

    // Row 9 of the two data columns has no line between them: its text heads both. A range's
    // edge of width 0 also clears the neighbour's line on that edge, so the ranges without a
    // left or top line go first and the lines they share with the others are drawn after them.
    Border(ws, 10, 2, 12, 3, 0, 0, 1, 1, 1, 0);
    Border(ws, 9, 2, 9, 3, 0, 1, 1, 1, 0, 0);
    Border(ws, 9, 0, 12, 1, 1, 1, 1, 1, 1, 0);

    ws.SS.SetText(9, 0, QStringLiteral("       Age"));
    ws.SS.SetText(10, 0, QStringLiteral("     Group"));
    ws.SS.SetText(11, 0, QStringLiteral("        of"));
    ws.SS.SetText(12, 0, QStringLiteral("    Woman"));
    ws.SS.SetText(9, 1, QStringLiteral("     Marital"));
    ws.SS.SetText(10, 1, QStringLiteral("    Duration"));
    ws.SS.SetText(11, 1, QStringLiteral("   Group of"));
    ws.SS.SetText(12, 1, QStringLiteral("    Woman"));
    ws.SS.SetText(9, 2, QStringLiteral("     Average Number of"));
    ws.SS.SetText(10, 2, QStringLiteral("    Children"));
    ws.SS.SetText(11, 2, QStringLiteral("       Ever"));
    ws.SS.SetText(12, 2, QStringLiteral("       Born"));
    ws.SS.SetText(10, 3, QStringLiteral("    Children"));
    ws.SS.SetText(11, 3, QStringLiteral("   Surviving"));

    for (int k = 0; k <= 6; ++k) {
        const int a = 15 + 5 * k;
        ws.SS.SetText(14 + k, 0,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    ws.SS.SetText(14, 1, QStringLiteral("      0 -   5"));
    ws.SS.SetText(15, 1, QStringLiteral("      5 - 10"));
    for (int k = 2; k <= 6; ++k) {
        const int d = 5 * k;
        ws.SS.SetText(14 + k, 1,
                      QStringLiteral("    ") + QString::number(d) + QStringLiteral(" - ") +
                          QString::number(d + 5));
    }
    MakeInput(ws, 14, 2, 20, 3);
}

// The choices only record what the data are; the layout stays as it is.
void RebuildCEBCS(Worksheet& ws, int row, int col) {
    if (row == 5 && col == 1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (row == 7 && col == 1) ws.ComboVariableFertilityTabulation = ChosenComboCode(ws);
}

}  // namespace

KALV_APPLICATION_TEMPLATE(CEBCS, 3, LayOutCEBCS, RebuildCEBCS);

}  // namespace kalv::app
