// FERTCB: age-specific fertility rates from children ever born by age of woman at one
// enumeration or, optionally, two; the second stands beside the first.
#include "applications/combo_rebuild.h"
#include "applications/fertcb_layout.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// One enumeration's block: labels in column L, month, year and children ever born in the
// column of its month.
void layOutFertcbEnumeration(Worksheet& ws, int L, Cell month, const CellRange& everBorn,
                             const QString& heading) {
    using namespace fertcb;
    const int D = month.Col;
    Border(ws, 4, D, 5, D, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(kEnumerationNameRow, D, heading);
    ws.SS.SetText(kEnumerationNameRow + 1, D, QStringLiteral("Enumeration"));
    ws.SS.SetText(month.Row, L, QStringLiteral("Month"));
    ws.SS.SetText(month.Row + 1, L, QStringLiteral("Year"));
    MakeInput(ws, month.Row, D, month.Row + 1, D);
    Border(ws, 11, L, 14, D, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(12, L, QStringLiteral(" Age Group"));
    ws.SS.SetText(13, L, QStringLiteral("  of Woman"));
    ws.SS.SetText(12, D, QStringLiteral("    Children"));
    ws.SS.SetText(13, D, QStringLiteral("  Ever Born"));
    MakeInput(ws, everBorn);
    for (int r = everBorn.Row1; r <= everBorn.Row2; ++r) {
        const int a = 15 + 5 * (r - everBorn.Row1);
        ws.SS.SetText(r, L,
                      QStringLiteral("   ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
}

void LayOutFERTCB(Worksheet& ws) {
    using namespace fertcb;
    MakeInput(ws, kTitle);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    layOutFertcbEnumeration(ws, 0, kMonth1, kEverBorn1, QStringLiteral("       First"));
    for (const int row : kOptionalRows)
        ws.SS.SetText(row, kMonth2.Col, QStringLiteral("** Optional **"));
    layOutFertcbEnumeration(ws, kMonth2.Col - 1, kMonth2, kEverBorn2, QStringLiteral("    Second"));
}

void RebuildFERTCB(Worksheet& ws, int row, int col) {
    using namespace fertcb;
    const Cell changed{row, col};
    if (changed == kMonth1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (changed == kMonth2) ws.ComboVariableMonth2 = ChosenComboCode(ws);
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kFERTCBTabOrder[] = {
    TabCell(fertcb::kTitle),       TabRows(fertcb::kMonth1, fertcb::kYear1),
    TabColumn(fertcb::kEverBorn1), TabRows(fertcb::kMonth2, fertcb::kYear2),
    TabColumn(fertcb::kEverBorn2),
};
KALV_APPLICATION_TAB_ORDER(FERTCB, 7, kFERTCBTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kFERTCBComboCells[] = {
    {fertcb::kMonth1, ComboListId::MonthList},
    {fertcb::kMonth2, ComboListId::MonthList},
};
KALV_APPLICATION_COMBO_CELLS(FERTCB, 7, kFERTCBComboCells);

KALV_APPLICATION_TEMPLATE(FERTCB, 7, LayOutFERTCB, RebuildFERTCB);
KALV_APPLICATION_LABELLED_TABLES(FERTCB, 7, fertcb::kLabelledTables);

}  // namespace kalv::app
