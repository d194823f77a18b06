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

// clang-format off
constexpr LayoutStep kCombinCells[] = {
    Text(1, 0, "TITLE:"),
    InputCells(combin::kTitle),
    Text(combin::kSex.Row, 1, "             Sex:"),
    InputCells(combin::kSex),
    Text(combin::kPattern.Row, 0, "      Model life table pattern:"),
    InputCells(combin::kPattern),
    Text(combin::kAdultChoice.Row, 0, "Select older age data input:"),
    InputCells(combin::kAdultChoice),
    Text(combin::kEarlyChoice.Row, 0, "Select early age data input:"),
    InputCells(combin::kEarlyChoice),
    Text(combin::kAdultLabel, "Life expectancy at age 20:"),
    InputCells(combin::kAdultValue),
    Underline(combin::kEarlyHeadingRow, 0, 2),
    Text(combin::kEarlyHeadingRow, 0, "Intercensal Infant and Child Survivorship"),
    Text(combin::kEarlyHeadingRow + 1, 0, "Probability of Surviving from"),
    Text(combin::kEarly1.Row, 0, "Birth to age 1   (x 100,000):"),
    InputCells(combin::kEarly1),
    Text(combin::kEarly5.Row, 0, "Birth to age 5   (x 100,000):"),
    InputCells(combin::kEarly5),
};
// clang-format on

void LayOutCOMBIN(Worksheet& ws) {
    // Column 1, which holds the sex label, is widened by the factor 1.15 before the cells are laid
    // out.
    WidenColumn(ws, 1, 1.15);
    ApplyLayout(ws, kCombinCells);
}

// The SavedCellTexts entry that keeps the interval N's text while e(20) is chosen and the cell
// stands empty.
constexpr int kCombinIntervalIndex = 1;  // SavedCellTexts entry of the interval N

// Code 1 of the adult list means e(20), which needs no interval: the labels switch, the interval's
// text is put away and its cell cleared and shaded. Any other code switches to the q(15,n) labels,
// gives the cell back its text and opens it for input.
void chooseAdultInput(Worksheet& ws) {
    using namespace combin;
    ws.ComboVariableE20 = ChosenComboCode(ws);
    WriteAdultLabels(ws, ws.ComboVariableE20 == 1);
    if (ws.ComboVariableE20 == 1) {
        // Only a non-empty text is kept, so choosing e(20) twice does not overwrite the kept
        // interval with the cleared cell's "".
        if (!ws.SS.Text(kInterval).isEmpty())
            ws.SavedCellTexts[kCombinIntervalIndex] = ws.SS.Text(kInterval);
        ws.SS.SetText(kInterval, QString());
        Shade(ws, kInterval);
    } else {
        // A text typed since stays; the kept one comes back only into an empty cell, for example
        // after e(20) and then q(15,n).
        if (ws.SS.Text(kInterval).isEmpty())
            ws.SS.SetText(kInterval, ws.SavedCellTexts[kCombinIntervalIndex]);
        MakeInput(ws, kInterval);
    }
}

// Code 1 of the early-age list draws the survivor labels and any other code the
// probability-of-dying labels; the input cells stay as they are.
void chooseChildInput(Worksheet& ws) {
    using namespace combin;
    ws.ComboVariableSLX = ChosenComboCode(ws);
    WriteEarlyAgeLabels(ws, ws.ComboVariableSLX == 1);
}

// Each of the four choice cells stores its code in its own worksheet variable, and the two measure
// choices also redraw their labels. A change in any other cell does nothing here.
void RebuildCOMBIN(Worksheet& ws, int row, int col) {
    using namespace combin;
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
    // With e(20) the interval label is emptied as well, so no label stands beside the shaded
    // interval cell.
    ws.SS.SetText(kIntervalLabel, e20 ? QString() : QStringLiteral("Age interval N:"));
}

// The heading rows and both row labels are rewritten together, so the stated units follow the
// choice: survivors per 100,000, or probabilities in the range 0 to 1.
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
// COMBIN has no data block whose rows count only while a key cell is filled, so the list of blocks
// is empty.
KALV_APPLICATION_TAB_ORDER(COMBIN, 5, kCOMBINTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kCOMBINComboCells[] = {
    {combin::kSex, ComboListId::SexList},
    {combin::kPattern, ComboListId::FamilyList1To9},
    {combin::kAdultChoice, ComboListId::AdultInputList},
    {combin::kEarlyChoice, ComboListId::ChildInputList},
};
KALV_APPLICATION_COMBO_CELLS(COMBIN, 5, kCOMBINComboCells);

// LayOutCOMBIN lays out a new worksheet of application 5, and RebuildCOMBIN answers a choice made
// in one of its cells.
KALV_APPLICATION_TEMPLATE(COMBIN, 5, LayOutCOMBIN, RebuildCOMBIN);
KALV_APPLICATION_LABELLED_TABLES(COMBIN, 5, combin::kLabelledTables);

}  // namespace kalv::app
