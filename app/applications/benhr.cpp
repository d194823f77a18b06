// BENHR: completeness of adult death registration from two enumerations and the deaths
// registered between them. The open age group relabels the age rows; the months and years of
// the enumerations head the two population columns.
#include <cmath>

#include "applications/benhr_layout.h"
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/population_input.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

// clang-format off
constexpr LayoutStep kBenhrCells[] = {
    ColumnFormat(benhr::kPopulation1.Col1, "0"),
    ColumnFormat(benhr::kPopulation2.Col1, "0"),
    ColumnFormat(benhr::kDeaths.Col1, "0"),
    InputCells(benhr::kTitle),
    Text(1, 0, "TITLE:"),
    InputCells(benhr::kOpenAgeGroup),
    Text(3, 0, "Final open age group:"),
    Border({5, 1, 6, 2}, {1, 1, 1, 1, 1, 0}),
    Text(5, 1, "     First"),
    Text(5, 2, "   Second"),
    Text(6, 1, "Enumeration"),
    Text(6, 2, "Enumeration"),
    Text(benhr::kMonth1.Row, 0, "Month"),
    Text(benhr::kYear1.Row, 0, "Year"),
    Border({10, 1, benhr::kDateHeadingRow, 2}, {1, 1, 0, 1, 0, 0}),
    Border({10, 3, benhr::kDateHeadingRow, 3}, {1, 1, 1, 1, 0, 0}),
    Text(10, 1, "             Population"),
    Text(benhr::kDateHeadingRow, 1, ""),
    Text(benhr::kDateHeadingRow, 2, ""),
    Text(10, 3, " Intercensal"),
    Text(benhr::kDateHeadingRow, 3, "    Deaths"),
    InputCells({benhr::kMonth1.Row, benhr::kMonth1.Col, benhr::kYear2.Row, benhr::kYear2.Col}),
    InputCells(benhr::kData),
    // Two blanks in every cell of the second population and the deaths.
    Text({benhr::kData.Row1, 2, benhr::kData.Row2, 3}, "  "),
    Text(12, 0, "     0-   5"),
    Text(13, 0, "     5 - 10"),
};
// clang-format on

void LayOutBENHR(Worksheet& ws) {
    WidenColumn(ws, 7, 7.0 / 5.0);
    ApplyLayout(ws, kBenhrCells);
    // The groups 10-15 ... 80-85, then the open group as laid out.
    const CellRange& data = benhr::kData;
    for (int r = data.Row1 + 2; r < data.Row2; ++r) {
        const int a = 5 * (r - data.Row1);
        ws.SS.SetText(r, 0,
                      QStringLiteral("   ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    ws.SS.SetText(data.Row2, 0, QStringLiteral("   85+"));
}

void chooseBenhrOpenAge(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableOAG = code;
    const CellRange& labels = benhr::kOpenAgeLabels;
    WriteOpenAgeLabels(ws, labels.Col1, labels.Row1, labels.Row2, benhr::kOpenAgeFirstAge,
                       QStringLiteral("  "), QStringLiteral("    "), code);
}

void RebuildBENHR(Worksheet& ws, int row, int col) {
    using namespace benhr;
    const Cell changed{row, col};
    if (changed == kOpenAgeGroup) chooseBenhrOpenAge(ws, ChosenComboCode(ws));
    if (changed == kMonth1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (changed == kMonth2) ws.ComboVariableMonth2 = ChosenComboCode(ws);
    // A month chosen or a year typed: both headings follow.
    for (const Cell date : {kMonth1, kMonth2, kYear1, kYear2})
        if (changed == date) WriteCensusDateHeadings(ws, kYear1.Row, kDateHeadingRow);
}

}  // namespace

// The order in which Tab visits the input cells, and the data blocks whose rows count only
// while their key cell is filled.
constexpr TabRun kBENHRTabOrder[] = {
    TabCell(benhr::kTitle),
    TabCell(benhr::kOpenAgeGroup),
    TabRows(benhr::kMonth1, benhr::kYear1),
    TabColumn(benhr::kPopulation1),
    TabRows(benhr::kMonth2, benhr::kYear2),
    TabColumn(benhr::kPopulation2),
    TabColumn(benhr::kDeaths),
};
constexpr TabDataBlock kBENHRDataBlocks[] = {
    {benhr::kOpenAgeLabels.Col1, benhr::kDataPastOpenAge},
};
KALV_APPLICATION_TAB_ORDER(BENHR, 1, kBENHRTabOrder, kBENHRDataBlocks);

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kBENHRComboCells[] = {
    {benhr::kOpenAgeGroup, ComboListId::OpenAgeList60},
    {benhr::kMonth1, ComboListId::MonthList},
    {benhr::kMonth2, ComboListId::MonthList},
};
KALV_APPLICATION_COMBO_CELLS(BENHR, 1, kBENHRComboCells);

KALV_APPLICATION_TEMPLATE(BENHR, 1, LayOutBENHR, RebuildBENHR);
KALV_APPLICATION_LABELLED_TABLES(BENHR, 1, benhr::kLabelledTables);

}  // namespace kalv::app
