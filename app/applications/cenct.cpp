// CENCT: completeness of one census relative to a second, with the intercensal mortality from
// a model life table or from the intercensal deaths. The open age group relabels the age rows,
// the months and years head the population columns, and the user-defined model pattern's
// block is shown only while that pattern is chosen (its texts kept while it is hidden).
#include <cmath>

#include "applications/cenct_layout.h"
#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/population_input.h"
#include "applications/template_frame.h"
#include "common/twips.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"
#include "applications/user_model_cells.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr UserModelCells kCenctUserModelCells{cenct::kUserModelTitle, cenct::kUserModel};

// clang-format off
constexpr LayoutStep kCenctCells[] = {
    ColumnFormat(cenct::kUserModel.Col1, "0.00000"),
};
constexpr LayoutStep kCenctInputCells[] = {
    InputCells(cenct::kTitle),
    Text(1, 0, "TITLE:"),
    Text(3, 0, "Mortality can be estimated from a model life table or "
               "calculated from intercensal deaths."),
    Text(cenct::kMortalityInput.Row, 0,
         "Choose which will be used as input (the other may be left blank):"),
    InputCells(cenct::kMortalityInput),
    Text(cenct::kSex.Row, 1, "         Sex:"),
    InputCells(cenct::kSex),
    InputCells(cenct::kOpenAgeGroup),
    Text(cenct::kOpenAgeGroup.Row, 0, "    Final open age group:"),

    Border({12, 1, 13, 2}, {1, 1, 1, 1, 1, 0}),
    Text(12, 1, "     First"),
    Text(12, 2, "   Second"),
    Text(13, 1, "Enumeration"),
    Text(13, 2, "Enumeration"),
    Text(cenct::kMonth1.Row, 0, "Month"),
    Text(cenct::kYear1.Row, 0, "Year"),
    InputCells({cenct::kMonth1.Row, cenct::kMonth1.Col, cenct::kYear2.Row, cenct::kYear2.Col}),

    Border({18, 0, 19, 0}, {1, 1, 0, 1, 0, 0}),
    Text(18, 0, "       Age"),
    Text(19, 0, "     Group"),
    Border({18, 1, cenct::kDateHeadingRow, 2}, {1, 1, 0, 1, 0, 0}),
    Border({18, 3, cenct::kDateHeadingRow, 3}, {1, 1, 1, 1, 0, 0}),
    Text(18, 1, "             Population"),
    Text(cenct::kDateHeadingRow, 1, ""),
    Text(cenct::kDateHeadingRow, 2, ""),
    Text(18, 3, " Intercensal"),
    Text(cenct::kDateHeadingRow, 3, "    Deaths"),

    InputCells(cenct::kData),
    // Two blanks in every cell of the second population and the deaths.
    Text({cenct::kPopulation2.Row1, cenct::kPopulation2.Col1,
          cenct::kDeaths.Row2, cenct::kDeaths.Col1}, "  "),
    Text(20, 0, "      0-   5"),
    Text(21, 0, "      5 - 10"),
};
constexpr LayoutStep kModelCells[] = {
    Text(cenct::kPattern.Row, 4, "Model life table pattern:"),
    InputCells(cenct::kPattern),
    Underline(12, 4, 5),
    Text(12, 4, "The desired model life table"),
    Text(cenct::kModelValue.Row, 4, "has a value of:"),
    InputCells(cenct::kModelValue),
    Text(cenct::kModelColumn.Row, 4, "for column:"),
    InputCells(cenct::kModelColumn),
    Text(cenct::kModelAge.Row, 4, "at age:"),
    InputCells(cenct::kModelAge),
};

// The user-defined model's title and values put away.
constexpr LayoutStep kCenctUserModelPutAway[] = {
    Text(cenct::kUserModelTitleLabel, ""),
    ProtectedCells(cenct::kUserModelTitle),
    ProtectedCells(cenct::kUserModel),
    Border(cenct::kUserModelHeading, {0, 0, 0, 0, 0, 0}),
    Text(18, 5, ""),
    Text(19, 5, ""),
    Text(18, 6, ""),
    Text(19, 6, ""),
};
// clang-format on

void LayOutCENCT(Worksheet& ws) {
    using namespace cenct;
    ApplyLayout(ws, kCenctCells);
    ws.SS.SetColWidth(4, scaledTwips(ws.SS.ColWidth(5), 1.15));
    ws.SS.SetColWidth(5, scaledTwips(ws.SS.ColWidth(6), 1.05));
    ws.SS.SetColWidth(22, scaledTwips(ws.SS.ColWidth(22), 1.15));
    ws.SS.SetColWidth(24, scaledTwips(ws.SS.ColWidth(24), 1.35));
    ws.SS.SetColWidth(26, scaledTwips(ws.SS.ColWidth(26), 1.35));
    ApplyLayout(ws, kCenctInputCells);
    // The groups 10-15 ... 80-85, then the open group as laid out.
    for (int r = kData.Row1 + 2; r < kData.Row2; ++r) {
        const int a = 5 * (r - kData.Row1);
        ws.SS.SetText(r, 0,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    ws.SS.SetText(kData.Row2, 0, QStringLiteral("        85+"));
    ApplyLayout(ws, kModelCells);
}

void chooseCenctOpenAge(Worksheet& ws, std::int32_t code) {
    using namespace cenct;
    ws.ComboVariableOAG = code;
    WriteOpenAgeLabels(ws, kOpenAgeLabels.Col1, kOpenAgeLabels.Row1, kOpenAgeLabels.Row2,
                       kOpenAgeFirstAge, QStringLiteral("   "), QStringLiteral("     "), code);
}

void showCenctUserModel(Worksheet& ws) {
    using namespace cenct;
    ApplyLayout(ws, kUserModelAsked);
    BringBackUserModel(ws, kCenctUserModelCells);
    WriteUserModelAgeGroups(ws);
}

void hideCenctUserModel(Worksheet& ws) {
    using namespace cenct;
    ApplyLayout(ws, kCenctUserModelPutAway);
    KeepUserModel(ws, kCenctUserModelCells);
    ws.SS.SetText(kUserModelLabels, QString());
}

void chooseCenctModelPattern(Worksheet& ws) {
    using namespace cenct;
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    if (ws.ComboVariableRegion == 0)
        showCenctUserModel(ws);
    else
        hideCenctUserModel(ws);
    ws.SS.Select(kPattern.Row, kPattern.Col);
}

void RebuildCENCT(Worksheet& ws, int row, int col) {
    using namespace cenct;
    const Cell changed{row, col};
    if (changed == kOpenAgeGroup) chooseCenctOpenAge(ws, ChosenComboCode(ws));
    if (changed == kMonth1) ws.ComboVariableMonth1 = ChosenComboCode(ws);
    if (changed == kMonth2) ws.ComboVariableMonth2 = ChosenComboCode(ws);
    if (changed == kSex) ws.ComboVariableSex = ChosenComboCode(ws);
    if (changed == kModelColumn) ws.ComboVariableDataType = ChosenComboCode(ws);
    // Which mortality input the run uses; both stay open for input.
    if (changed == kMortalityInput) ws.ComboVariableDataChoice = ChosenComboCode(ws);
    if (changed == kPattern) chooseCenctModelPattern(ws);
    // A month chosen or a year typed: both headings follow.
    for (const Cell date : {kMonth1, kMonth2, kYear1, kYear2})
        if (changed == date) WriteCensusDateHeadings(ws, kYear1.Row, kDateHeadingRow);
}

}  // namespace

void cenct::WriteUserModelAgeGroups(Worksheet& ws) {
    const int col = kUserModelLabels.Col1, first = kUserModel.Row1;
    ws.SS.SetText(first, col, QStringLiteral("      0 -   1"));
    ws.SS.SetText(first + 1, col, QStringLiteral("      1 -   5"));
    ws.SS.SetText(first + 2, col, QStringLiteral("      5 - 10"));
    for (int x = 10; x <= 80; x += 5) {
        ws.SS.SetText(first + 3 + (x - 10) / 5, col,
                      QStringLiteral("   ") + StrOf(x) + QStringLiteral(" -") + StrOf(x + 5));
    }
}

// The order in which Tab visits the input cells, and the data blocks whose rows count only
// while their key cell is filled.
constexpr TabRun kCENCTTabOrder[] = {
    TabCell(cenct::kTitle),
    TabCell(cenct::kMortalityInput),
    TabRows(cenct::kSex, cenct::kOpenAgeGroup),
    TabRows(cenct::kMonth1, cenct::kYear1),
    TabColumn(cenct::kPopulation1),
    TabRows(cenct::kMonth2, cenct::kYear2),
    TabColumn(cenct::kPopulation2),
    TabColumn(cenct::kDeaths),
    TabRows(cenct::kPattern, cenct::kUserModelTitle),
    TabRows(cenct::kModelValue, cenct::kModelAge),
    TabColumn(cenct::kUserModel),
};
constexpr TabDataBlock kCENCTDataBlocks[] = {
    {cenct::kOpenAgeLabels.Col1, cenct::kDataPastOpenAge},
};
KALV_APPLICATION_TAB_ORDER(CENCT, 4, kCENCTTabOrder, kCENCTDataBlocks);

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kCENCTComboCells[] = {
    {cenct::kOpenAgeGroup, ComboListId::OpenAgeList65},
    {cenct::kMonth1, ComboListId::MonthList},
    {cenct::kMonth2, ComboListId::MonthList},
    {cenct::kSex, ComboListId::SexList},
    {cenct::kPattern, ComboListId::FamilyList0To9},
    {cenct::kModelColumn, ComboListId::IndicatorList},
    {cenct::kMortalityInput, ComboListId::MortalityInputList},
};
KALV_APPLICATION_COMBO_CELLS(CENCT, 4, kCENCTComboCells);

KALV_APPLICATION_TEMPLATE(CENCT, 4, LayOutCENCT, RebuildCENCT);
KALV_APPLICATION_LABELLED_TABLES(CENCT, 4, cenct::kLabelledTables);

}  // namespace kalv::app
