// FERTPF: age-specific fertility rates from children ever born and the age pattern of
// fertility at one enumeration or, optionally, two; the second block stands 26 rows below the
// first.
#include "applications/combo_rebuild.h"
#include "applications/fertpf_layout.h"
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// One enumeration's block, `s` rows below the first's.
void layOutFertpfEnumeration(Worksheet& ws, int s, const QString& heading) {
    using namespace fertpf;
    // The block's name cell moves down by s; for the second block (s = kSecondBlock = 26) the
    // heading lands at row 30, column 1, which is the first row of kToMonth2.
    const Cell name{kEnumerationName1.Row + s, kEnumerationName1.Col};
    Border(ws, name.Row, name.Col, name.Row + 1, name.Col, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(name.Row, name.Col, heading);
    ws.SS.SetText(name.Row + 1, name.Col, QStringLiteral("Enumeration"));
    ws.SS.SetText(kMonth1.Row + s, 0, QStringLiteral("Month"));
    ws.SS.SetText(kYear1.Row + s, 0, QStringLiteral("Year"));
    // Row 8 + s holds the first half of the tabulation label, and the row of kTabulation1 (9 + s)
    // holds the rest beside the tabulation cell.
    ws.SS.SetText(8 + s, 0, QStringLiteral("Fertility pattern is tabulated by age of"));
    ws.SS.SetText(kTabulation1.Row + s, 0, QStringLiteral("woman at:"));
    MakeInput(ws, kMonth1.Row + s, kMonth1.Col, kYear1.Row + s, kYear1.Col);
    MakeInput(ws, kTabulation1.Row + s, kTabulation1.Col);
    Border(ws, 11 + s, 0, 14 + s, 2, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(12 + s, 0, QStringLiteral(" Age Group"));
    ws.SS.SetText(13 + s, 0, QStringLiteral("  of Woman"));
    ws.SS.SetText(12 + s, 1, QStringLiteral("    Children"));
    ws.SS.SetText(13 + s, 1, QStringLiteral("  Ever Born"));
    ws.SS.SetText(11 + s, 2, QStringLiteral("Age Specific"));
    ws.SS.SetText(12 + s, 2, QStringLiteral("     Fertility"));
    ws.SS.SetText(13 + s, 2, QStringLiteral("     Pattern"));
    ws.SS.SetText(14 + s, 2, QStringLiteral("  (A.S.F.P.)"));
    // One input rectangle covers both value columns because the pattern column (kPattern1.Col1, 2)
    // lies directly right of children ever born (kEverBorn1.Col1, 1); rows run 17 to 23 in the
    // first block and 43 to 49 in the second.
    const int first = kEverBorn1.Row1 + s, last = kEverBorn1.Row2 + s;
    MakeInput(ws, first, kEverBorn1.Col1, last, kPattern1.Col1);
    for (int r = first; r <= last; ++r) ws.SS.SetText(r, kPattern1.Col1, QStringLiteral("  "));
    // Each row is labelled with its five-year group: the first row (r = first) gives "15 - 20",
    // and the seventh (r = first + 6) gives "45 - 50".
    for (int r = first; r <= last; ++r) {
        const int a = 15 + 5 * (r - first);
        ws.SS.SetText(r, 0,
                      QStringLiteral("   ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
}

void LayOutFERTPF(Worksheet& ws) {
    using namespace fertpf;
    // The format is set on the whole column, so one call covers the pattern cells of both blocks.
    ws.SS.SetColFormat(kPattern1.Col1, QStringLiteral("0.0000"));
    MakeInput(ws, kTitle);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    layOutFertpfEnumeration(ws, 0, QStringLiteral("       First"));
    ws.SS.SetText(kOptionalNote.Row, kOptionalNote.Col,
                  QStringLiteral("***The Second Enumeration is Optional ***"));
    // The note sits at row 29 (kSecondBlock + 3), directly above the second block's heading at row
    // 30.
    layOutFertpfEnumeration(ws, kSecondBlock, QStringLiteral("    Second"));
}

void RebuildFERTPF(Worksheet& ws, int row, int col) {
    using namespace fertpf;
    // The four combo cells are distinct, so a change stores at most one chosen code; a change in
    // any other cell leaves all four variables as they were.
    const Cell changed{row, col};
    if (changed == kMonth1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (changed == kMonth2) ws.ComboVariableMonth2 = ChosenComboCode(ws);
    if (changed == kTabulation1) ws.ComboVariableFertilityType1 = ChosenComboCode(ws);
    if (changed == kTabulation2) ws.ComboVariableFertilityType2 = ChosenComboCode(ws);
}

}  // namespace

// The order in which Tab visits the input cells.
constexpr TabRun kFERTPFTabOrder[] = {
    TabCell(fertpf::kTitle),       TabRows(fertpf::kMonth1, fertpf::kYear1),
    TabCell(fertpf::kTabulation1), TabColumn(fertpf::kEverBorn1),
    TabColumn(fertpf::kPattern1),  TabRows(fertpf::kMonth2, fertpf::kYear2),
    TabCell(fertpf::kTabulation2), TabColumn(fertpf::kEverBorn2),
    TabColumn(fertpf::kPattern2),
};
// The same 8 is passed to each registration below, so the tab order, combo cells, template and
// labelled tables all refer to one application.
KALV_APPLICATION_TAB_ORDER(FERTPF, 8, kFERTPFTabOrder, {});

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kFERTPFComboCells[] = {
    {fertpf::kMonth1, ComboListId::MonthList},
    {fertpf::kMonth2, ComboListId::MonthList},
    {fertpf::kTabulation1, ComboListId::BirthTabulationList},
    {fertpf::kTabulation2, ComboListId::BirthTabulationList},
};
// Both month cells share the month list, and both tabulation cells share the birth tabulation
// list, so a cell's list does not depend on its block.
KALV_APPLICATION_COMBO_CELLS(FERTPF, 8, kFERTPFComboCells);

// LayOutFERTPF builds the cells, and RebuildFERTPF receives the row and column that ComboCloseUp
// passes on after the chosen item is committed.
KALV_APPLICATION_TEMPLATE(FERTPF, 8, LayOutFERTPF, RebuildFERTPF);
KALV_APPLICATION_LABELLED_TABLES(FERTPF, 8, fertpf::kLabelledTables);

}  // namespace kalv::app
