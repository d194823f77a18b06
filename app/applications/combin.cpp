// COMBIN: a life table of a model family from an adult measure (e(20) or q(15,n)) combined
// with an early-age measure (survivors or probabilities of dying to ages 1 and 5).
#include <cmath>

#include "applications/combin_layout.h"
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

using namespace combin;

// clang-format off
constexpr LayoutStep kCells[] = {
    Text(1, 0, "TITLE:"),
    InputCells(kTitle),
    Text(kSex.Row, 1, "             Sex:"),
    InputCells(kSex),
    Text(kPattern.Row, 0, "      Model life table pattern:"),
    InputCells(kPattern),
    Text(kAdultChoice.Row, 0, "Select older age data input:"),
    InputCells(kAdultChoice),
    Text(kEarlyChoice.Row, 0, "Select early age data input:"),
    InputCells(kEarlyChoice),
    Text(kAdultLabel, "Life expectancy at age 20:"),
    InputCells(kAdultValue),
    Underline(kEarlyHeadingRow, 0, 2),
    Text(kEarlyHeadingRow, 0, "Intercensal Infant and Child Survivorship"),
    Text(kEarlyHeadingRow + 1, 0, "Probability of Surviving from"),
    Text(kEarly1.Row, 0, "Birth to age 1   (x 100,000):"),
    InputCells(kEarly1),
    Text(kEarly5.Row, 0, "Birth to age 5   (x 100,000):"),
    InputCells(kEarly5),
};
// clang-format on

void LayOutCOMBIN(Worksheet& ws) {
    ws.SS.SetColWidth(1, static_cast<int>(std::nearbyint(ws.SS.ColWidth(1) * 1.15)));
    ApplyLayout(ws, kCells);
}

constexpr int kIntervalIndex = 1;  // SavedCellTexts entry of the interval N

void chooseAdultInput(Worksheet& ws) {
    ws.ComboVariableE20 = ChosenComboCode(ws);
    WriteAdultLabels(ws, ws.ComboVariableE20 == 1);
    if (ws.ComboVariableE20 == 1) {
        if (!ws.SS.Text(kInterval).isEmpty())
            ws.SavedCellTexts[kIntervalIndex] = ws.SS.Text(kInterval);
        ws.SS.SetText(kInterval, QString());
        Shade(ws, kInterval);
    } else {
        if (ws.SS.Text(kInterval).isEmpty())
            ws.SS.SetText(kInterval, ws.SavedCellTexts[kIntervalIndex]);
        MakeInput(ws, kInterval);
    }
}

void chooseChildInput(Worksheet& ws) {
    ws.ComboVariableSLX = ChosenComboCode(ws);
    WriteEarlyAgeLabels(ws, ws.ComboVariableSLX == 1);
}

void RebuildCOMBIN(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == kPattern) {
        ws.ComboVariableRegion = ChosenComboCode(ws);
    } else if (changed == kAdultChoice) {
        chooseAdultInput(ws);
    } else if (changed == kEarlyChoice) {
        chooseChildInput(ws);
    }
}

}  // namespace

void combin::WriteAdultLabels(Worksheet& ws, bool e20) {
    ws.SS.SetText(kAdultLabel, e20 ? QStringLiteral("Life expectancy at age 20:")
                                   : QStringLiteral("Probabily of dying, q(15,n):"));
    ws.SS.SetText(kIntervalLabel, e20 ? QString() : QStringLiteral("Age interval N:"));
}

void combin::WriteEarlyAgeLabels(Worksheet& ws, bool survivors) {
    ws.SS.SetText(kEarlyHeadingRow, 0,
                  survivors ? QStringLiteral("Intercensal Infant and Child Survivorship")
                            : QStringLiteral("Intercensal Infant and Child Mortality"));
    ws.SS.SetText(kEarlyHeadingRow + 1, 0,
                  survivors ? QStringLiteral("Probability of Surviving from")
                            : QStringLiteral("Probability of Dying from"));
    ws.SS.SetText(kEarly1.Row, 0,
                  survivors ? QStringLiteral("Birth to age 1   (x 100,000):")
                            : QStringLiteral("Birth to age 1 (range 0 to 1):"));
    ws.SS.SetText(kEarly5.Row, 0,
                  survivors ? QStringLiteral("Birth to age 5   (x 100,000):")
                            : QStringLiteral("Birth to age 5 (range 0 to 1):"));
}

// The order in which Tab visits the input cells.
constexpr TabRun kCOMBINTabOrder[] = {
    TabCell(combin::kTitle),
    TabRows(combin::kSex, combin::kEarlyChoice),
    TabRows(combin::kAdultValue, combin::kInterval),
    TabRows(combin::kEarly1, combin::kEarly5),
};
KALV_APPLICATION_TAB_ORDER(COMBIN, 5, kCOMBINTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kCOMBINComboCells[] = {
    {combin::kSex, ComboListId::SexList},
    {combin::kPattern, ComboListId::FamilyList1To9},
    {combin::kAdultChoice, ComboListId::AdultInputList},
    {combin::kEarlyChoice, ComboListId::ChildInputList},
};
KALV_APPLICATION_COMBO_CELLS(COMBIN, 5, kCOMBINComboCells);

KALV_APPLICATION_TEMPLATE(COMBIN, 5, LayOutCOMBIN, RebuildCOMBIN);
KALV_APPLICATION_LABELLED_TABLES(COMBIN, 5, combin::kLabelledTables);

}  // namespace kalv::app
