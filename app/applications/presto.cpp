// PRESTO: intercensal mortality, fertility and age distribution from two enumerations and a
// model life table pattern. The pattern shows or hides the user-defined model (its texts kept
// while it is hidden); the open age group relabels the rows of the population table.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/population_input.h"
#include "applications/presto_layout.h"
#include "applications/template_frame.h"
#include "applications/user_model_cells.h"
#include "worksheet/combo_lists.h"
#include "worksheet/tab_order.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr UserModelCells kPrestoUserModelCells{presto::kUserModelTitle, presto::kUserModelValues};
constexpr int kFirstPopulationRow = presto::kPopulations.Row1;
constexpr int kLastPopulationRow = presto::kPopulations.Row2;  // the open group 85+ as laid out
const QString kPrestoTwoBlanks = QStringLiteral("  ");

// clang-format off
constexpr LayoutStep kPrestoChoiceCells[] = {
    Text(1, 0, "TITLE:"),
    InputCells(presto::kTitle),
    Text(3, 1, "           Sex:"),
    InputCells(presto::kSex),
    Text(4, 0, "    Model life table pattern:"),
    InputCells(presto::kFamily),

    Underline(7, 1, 2),
    Text(7, 1, "The desired model life table"),
    Text(8, 1, "has a value of:"),
    InputCells(presto::kMatchedValue),
    Text(9, 1, "for column:"),
    InputCells(presto::kIndicator),
    Text(10, 1, "at age:"),
    InputCells(presto::kAge),

    Underline(12, 0, 2),
    Text(12, 0, "Intercensal Infant and Child Survivorship"),
    Text(13, 0, "Probability of Surviving from"),
    Text(14, 0, "Birth to age 1   (x 100,000):"),
    InputCells(presto::kSurvivorsToAge1),
    Text(15, 0, "Birth to age 5   (x 100,000):"),
    InputCells(presto::kSurvivorsToAge5),

    InputCells({presto::kMonth1.Row, 2, presto::kOpenAgeGroup.Row, 2}),
    Underline(17, 0, 2),
    Text(17, 0, "Dates of enumeration and open age group"),
    Text(18, 0, "Month of enumeration 1:"),
    Text(19, 0, "Year of enumeration 1:"),
    Text(20, 0, "Month of enumeration 2:"),
    Text(21, 0, "Year of enumeration 2:"),
    Text(22, 0, "Final open age group:"),

    InputCells(presto::kPopulations),
};

// The population table's headings; its age labels come first, in code.
constexpr LayoutStep kPopulationHeadings[] = {
    Border({7, 4, 8, 6}, {0, 1, 0, 1, 0, 0}),
    Text(7, 4, "     Age"),
    Text(8, 4, "   Group"),
    Text(9, 4, "     0 -   5"),
    Text(10, 4, "     5 - 10"),
    Text(11, 4, "   10 - 15"),
};
// clang-format on

void LayOutPRESTO(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    // Columns widened by a share of whatever width the worksheet gives them.
    WidenColumn(ws, 1, 1.15);
    WidenColumn(ws, 19, 1.1);
    ApplyLayout(ws, kPrestoChoiceCells);
    const int second = presto::kPopulations.Col2, ages = presto::kAgeGroupColumn;
    for (int r = kFirstPopulationRow; r <= kLastPopulationRow; ++r)
        ws.SS.SetText(r, second, kPrestoTwoBlanks);
    ApplyLayout(ws, kPopulationHeadings);
    for (int r = kFirstPopulationRow + 3; r < kLastPopulationRow; ++r) {
        const int a = 5 * (r - kFirstPopulationRow);
        ws.SS.SetText(r, ages,
                      QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
    ws.SS.SetText(kLastPopulationRow, ages, QStringLiteral("      85+"));
    ws.SS.SetText(7, 5, QStringLiteral("             Population"));
    ws.SS.SetText(8, 5, QStringLiteral("      One"));
    ws.SS.SetText(8, 6, QStringLiteral("      Two"));
}

void showPrestoUserModel(Worksheet& ws) {
    const Cell title = presto::kUserModelTitle, ageHeading = presto::kUserModelAgeHeading;
    const CellRange heading = presto::kUserModelHeading;
    ws.SS.SetText(title.Row, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, title);
    MakeInput(ws, presto::kUserModelValues);
    // The line above and below the heading "Age Group" goes first: its sides of width 0 would
    // clear the box's left line at row 25 if it came after the box.
    Border(ws, ageHeading.Row, ageHeading.Col, ageHeading.Row, ageHeading.Col, 0, 1, 0, 1, 0, 0);
    Border(ws, heading.Row1, heading.Col1, heading.Row2, heading.Col2, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(heading.Row1, heading.Col1, QStringLiteral("User defined"));
    ws.SS.SetText(heading.Row2, heading.Col1, QStringLiteral("     model"));
    // Texts hidden earlier come back only into empty cells.
    BringBackUserModel(ws, kPrestoUserModelCells);
    // The heading's cell is the current cell after the choice.
    ws.SS.Select(ageHeading);
    ws.SS.SetText(ageHeading, QStringLiteral("Age Group"));
    const int first = ageHeading.Row + 1, col = ageHeading.Col;
    ws.SS.SetText(first, col, QStringLiteral("     0 -   1"));
    ws.SS.SetText(first + 1, col, QStringLiteral("     1 -   5"));
    ws.SS.SetText(first + 2, col, QStringLiteral("     5 - 10"));
    for (int a = 10; a <= 80; a += 5) {
        ws.SS.SetText(first + 3 + (a - 10) / 5, col,
                      QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
}

void hidePrestoUserModel(Worksheet& ws) {
    const Cell title = presto::kUserModelTitle, ageHeading = presto::kUserModelAgeHeading;
    const CellRange heading = presto::kUserModelHeading;
    ws.SS.SetText(title.Row, 0, QString());
    Shade(ws, title);
    const CellRange& values = presto::kUserModelValues;
    Shade(ws, values.Row1, values.Col1, values.Row2, values.Col2 + 1);
    Border(ws, heading.Row1, heading.Col1, heading.Row2, heading.Col2, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(heading.Row1, heading.Col1, QString());
    ws.SS.SetText(heading.Row2, heading.Col1, QString());
    KeepUserModel(ws, kPrestoUserModelCells);
    Border(ws, ageHeading.Row, ageHeading.Col, ageHeading.Row, ageHeading.Col, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(heading.Row1, ageHeading.Col, values.Row2, ageHeading.Col, QString());
}

void choosePrestoModelPattern(Worksheet& ws) {
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    if (ws.ComboVariableRegion == 0)
        showPrestoUserModel(ws);
    else
        hidePrestoUserModel(ws);
}

void choosePrestoOpenAge(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableOAG = code;
    WriteOpenAgeLabels(ws, presto::kAgeGroupColumn, 21, 27, 60, QStringLiteral("  "),
                       QStringLiteral("    "), code);
}

void RebuildPRESTO(Worksheet& ws, int row, int col) {
    const Cell changed{row, col};
    if (changed == presto::kSex) {
        ws.ComboVariableSex = ChosenComboCode(ws);
    } else if (changed == presto::kIndicator) {
        ws.ComboVariableDataType = ChosenComboCode(ws);
    } else if (changed == presto::kFamily) {
        choosePrestoModelPattern(ws);
    } else if (changed == presto::kOpenAgeGroup) {
        choosePrestoOpenAge(ws, ChosenComboCode(ws));
    } else if (changed == presto::kMonth1) {
        ws.ComboVariableMonth1 = ChosenComboCode(ws);
    } else if (changed == presto::kMonth2) {
        ws.ComboVariableMonth2 = ChosenComboCode(ws);
    }
}

}  // namespace

// The order in which Tab visits the input cells, and the data blocks whose rows count only
// while their key cell is filled.
constexpr TabRun kPRESTOTabOrder[] = {
    TabCell(presto::kTitle),
    TabRows(presto::kSex, presto::kUserModelTitle),
    TabRows(presto::kMatchedValue, presto::kAge),
    TabRows(presto::kSurvivorsToAge1, presto::kSurvivorsToAge5),
    TabRows(presto::kMonth1, presto::kOpenAgeGroup),
    TabColumn(presto::kUserModelValues),
    TabColumn(presto::kPopulations, presto::kPopulations.Col1),
    TabColumn(presto::kPopulations, presto::kPopulations.Col2),
};
constexpr TabDataBlock kPRESTODataBlocks[] = {
    {presto::kAgeGroupColumn, presto::kPopulationsPastOpenAge},
};
KALV_APPLICATION_TAB_ORDER(PRESTO, 13, kPRESTOTabOrder, kPRESTODataBlocks);

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kPRESTOComboCells[] = {
    {presto::kSex, ComboListId::SexList},
    {presto::kFamily, ComboListId::FamilyList0To9},
    {presto::kIndicator, ComboListId::IndicatorList},
    {presto::kOpenAgeGroup, ComboListId::OpenAgeList65},
    {presto::kMonth1, ComboListId::MonthList},
    {presto::kMonth2, ComboListId::MonthList},
};
KALV_APPLICATION_COMBO_CELLS(PRESTO, 13, kPRESTOComboCells);

KALV_APPLICATION_TEMPLATE(PRESTO, 13, LayOutPRESTO, RebuildPRESTO);
KALV_APPLICATION_LABELLED_TABLES(PRESTO, 13, presto::kLabelledTables);

}  // namespace kalv::app
