// COMBIN: a life table of a model family from an adult measure (e(20) or q(15,n)) combined
// with an early-age measure (survivors or probabilities of dying to ages 1 and 5).
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutCOMBIN(Worksheet& ws) {
    ws.SS.SetColWidth(1, static_cast<int>(std::nearbyint(ws.SS.ColWidth(1) * 1.15)));
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(3, 1, QStringLiteral("             Sex:"));
    MakeInput(ws, 3, 2);
    ws.SS.SetText(4, 0, QStringLiteral("      Model life table pattern:"));
    MakeInput(ws, 4, 2);
    ws.SS.SetText(5, 0, QStringLiteral("Select older age data input:"));
    MakeInput(ws, 5, 2);
    ws.SS.SetText(6, 0, QStringLiteral("Select early age data input:"));
    MakeInput(ws, 6, 2);
    ws.SS.SetText(8, 0, QStringLiteral("Life expectancy at age 20:"));
    MakeInput(ws, 8, 2);
    Border(ws, 11, 0, 11, 2, 0, 0, 0, 1, 0, 0);
    ws.SS.SetText(11, 0, QStringLiteral("Intercensal Infant and Child Survivorship"));
    ws.SS.SetText(12, 0, QStringLiteral("Probability of Surviving from"));
    ws.SS.SetText(13, 0, QStringLiteral("Birth to age 1   (x 100,000):"));
    MakeInput(ws, 13, 2);
    ws.SS.SetText(14, 0, QStringLiteral("Birth to age 5   (x 100,000):"));
    MakeInput(ws, 14, 2);
}

constexpr int kIntervalIndex = 1;  // SavedCellTexts entry of the interval N (9,2)

void chooseAdultInput(Worksheet& ws) {
    ws.ComboVariableE20 = ChosenComboCode(ws);
    if (ws.ComboVariableE20 == 1) {
        ws.SS.SetText(8, 0, QStringLiteral("Life expectancy at age 20:"));
        ws.SS.SetText(9, 0, QString());
        if (!ws.SS.Text(9, 2).isEmpty()) ws.SavedCellTexts[kIntervalIndex] = ws.SS.Text(9, 2);
        ws.SS.SetText(9, 2, QString());
        Shade(ws, 9, 2);
    } else {
        ws.SS.SetText(8, 0, QStringLiteral("Probabily of dying, q(15,n):"));
        ws.SS.SetText(9, 0, QStringLiteral("Age interval N:"));
        if (ws.SS.Text(9, 2).isEmpty()) ws.SS.SetText(9, 2, ws.SavedCellTexts[kIntervalIndex]);
        MakeInput(ws, 9, 2);
    }
}

void chooseChildInput(Worksheet& ws) {
    ws.ComboVariableSLX = ChosenComboCode(ws);
    const bool survivors = ws.ComboVariableSLX == 1;
    ws.SS.SetText(11, 0,
                  survivors ? QStringLiteral("Intercensal Infant and Child Survivorship")
                            : QStringLiteral("Intercensal Infant and Child Mortality"));
    ws.SS.SetText(12, 0,
                  survivors ? QStringLiteral("Probability of Surviving from")
                            : QStringLiteral("Probability of Dying from"));
    ws.SS.SetText(13, 0,
                  survivors ? QStringLiteral("Birth to age 1   (x 100,000):")
                            : QStringLiteral("Birth to age 1 (range 0 to 1):"));
    ws.SS.SetText(14, 0,
                  survivors ? QStringLiteral("Birth to age 5   (x 100,000):")
                            : QStringLiteral("Birth to age 5 (range 0 to 1):"));
}

void RebuildCOMBIN(Worksheet& ws, int row, int col) {
    if (row == 3 && col == 2) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (row == 4 && col == 2) {
        ws.ComboVariableRegion = ChosenComboCode(ws);
    } else if (row == 5 && col == 2) {
        chooseAdultInput(ws);
    } else if (row == 6 && col == 2) {
        chooseChildInput(ws);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(COMBIN, 5, LayOutCOMBIN, RebuildCOMBIN);

}  // namespace kalv::app
