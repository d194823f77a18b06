// PROJCT: a single-year cohort-component projection by sex. The open age group relabels the
// last rows of the base population and of the migration pattern; the base and end years label
// the projection periods; after a run, the year selector shows any projected year again.
#include <array>
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/layout_table.h"
#include "applications/population_input.h"
#include "applications/projct_layout.h"
#include "applications/projection_display.h"
#include "applications/projection_periods.h"
#include "applications/projection_results.h"
#include "applications/template_frame.h"
#include "worksheet/combo_lists.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/tab_order.h"
#include "common/message_box.h"

namespace kalv::app {

namespace {

using namespace layout;

const QString kProjctTwoBlanks = QStringLiteral("  ");

QString ageGroup(int a) {
    return QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5);
}

// The input rows of a block of males and females: the cells take the new-worksheet texts, and
// the column after them takes the run's totals.
void layOutInputRows(Worksheet& ws, const CellRange& block) {
    for (int r = block.Row1; r <= block.Row2; ++r) {
        MakeInput(ws, r, block.Col1, r, block.Col2);
        ws.SS.SetText(r, block.Col2, kProjctTwoBlanks);
        ws.SS.SetText(r, block.Col2 + 1, kProjctTwoBlanks);
    }
}

// Age groups 0-5, 5-10, ... 80-85 and 85+ from `first` on.
void layOutPopulationLabels(Worksheet& ws, int first) {
    using namespace projct;
    const int col = kAgeGroupColumn;
    ws.SS.SetText(first, col, QStringLiteral("     0 -   5"));
    ws.SS.SetText(first + 1, col, QStringLiteral("     5 - 10"));
    for (int r = first + 2; r <= first + 16; ++r) ws.SS.SetText(r, col, ageGroup(5 * (r - first)));
    ws.SS.SetText(first + 17, col, QStringLiteral("      85+"));
}

// clang-format off
// The underlined heading of an age group column and the males' and females' columns beside it,
// over the user-defined model, the base population and the migration pattern.
constexpr std::array<LayoutStep, 4> ageAndSexHeadings(int row, int col) {
    return {Border({row, col, row, col + 2}, {0, 1, 0, 1, 0, 0}), Text(row, col, " Age Group"),
            Text(row, col + 1, "     Males"), Text(row, col + 2, "   Females")};
}

constexpr LayoutStep kFormats[] = {
    ColumnFormat(1, "0.00000"),
    ColumnFormat(2, "0.00000"),
    ColumnFormat(12, "0.000"),
    ColumnFormat(13, "0.00"),
    ColumnFormat(14, "0.00"),
};

constexpr LayoutStep kSettingCells[] = {
    Text(1, 0, "TITLE:"),
    InputCells(projct::kTitle),
    Text(3, 0, "      Year of Base Population (4 digits):"),
    InputCells(projct::kBaseYear),
    Text(4, 0, "                   Month of Base Population:"),
    InputCells(projct::kBaseMonth),
    Text(5, 0, "                      Day of Base Population:"),
    InputCells(projct::kBaseDay),
    Text(6, 0, "                       End Year of Projection:"),
    InputCells(projct::kEndYear),
    Text(7, 0, "Display/Print Projection Results Every"),
    Text(7, 4, "Year(s)"),
    InputCells(projct::kDisplayEvery),
    Text(9, 0, " Open Age Group of Base Population:"),
    InputCells(projct::kOpenAgeGroup),
    Text(10, 0, "              Sex Ratio at Birth (e.g. 1.05):"),
    InputCells(projct::kSexRatioAtBirth),
    Text(11, 0, "                     Model Life Table Pattern:"),
    InputCells(projct::kFamily),
    Text(12, 0, "               Title for User Defined Model:"),
    InputCells(projct::kUserModelTitle),
    Text(15, 0, "Enter data below only if \"User-Defined Model\""),
    Text(16, 0, "was selected as the model life table pattern."),
    Text(18, 0, "     User Defined Model q(x,n) Values"),
};

// The user-defined model's first age groups, under its headings; the rest follow in code.
constexpr LayoutStep kUserModelFirstAges[] = {
    Text(20, 0, "     0 -   1"),
    Text(21, 0, "     1 -   5"),
    Text(22, 0, "     5 - 10"),
};

constexpr LayoutStep kBaseTitle[] = {
    Text(3, 6, "  Base Year Population by Age and Sex"),
};

constexpr LayoutStep kFertilityHeadings[] = {
    Border({28, 6, 29, 8}, {1, 1, 1, 1, 1, 0}),
    Text(27, 6, "  Current and Projected Fertility Patterns"),
    Text(28, 6, "      Age"),
    Text(29, 6, "    Group"),
    Text(28, 7, "     Base"),
    Text(29, 7, "     Year"),
    Text(28, 8, "      End"),
    Text(29, 8, "     Year"),
};

constexpr LayoutStep kMigrationTitle[] = {
    Text(41, 6, "     Migration Pattern by Age and Sex"),
};

constexpr LayoutStep kMigrationNotes[] = {
    Text(63, 6, "Only one migration pattern is supplied."),
    Text(64, 6, "For each projection year, these numbers"),
    Text(65, 6, "are scaled to match the net migration."),
};

// The assumed levels per projection period.
constexpr LayoutStep kLevelCells[] = {
    Text(projct::kLevelsCaption, "     Assumed Fertility, Mortality and Migration Levels"),
    Border({4, 11, 5, 16}, {1, 1, 1, 1, 1, 0}),
    Text(4, 11, "  Projection"),
    Text(5, 11, "     Period"),
    Text(5, 12, "      TFR"),
    Text(4, 13, "      e(0)"),
    Text(5, 13, "     Males"),
    Text(4, 14, "      e(0)"),
    Text(5, 14, "   Females"),
    Text(4, 15, "  Migration"),
    Text(5, 15, "     Males"),
    Text(4, 16, "  Migration"),
    Text(5, 16, "   Females"),
    Text(projct::kInitialRow, projct::kPeriodLabelColumn, " Initial period"),
    InputCells({projct::kInitialRow, projct::kTfrColumn,
                projct::kInitialRow, projct::kFemaleMigrationColumn}),
    Text(projct::kFinalRow, projct::kPeriodLabelColumn, " Final period"),
    InputCells({projct::kFinalRow, projct::kTfrColumn,
                projct::kFinalRow, projct::kFemaleMigrationColumn}),
    InputCells({projct::kFirstPeriodRow, projct::kTfrColumn,
                projct::kLastPeriodRow, projct::kFemaleMigrationColumn}),
};
// clang-format on

void LayOutPROJCT(Worksheet& ws) {
    using namespace projct;
    // A new worksheet has no projection of its own, also where an earlier one stood in memory.
    DiscardProjectionResults(&ws);
    if (auto* window = dynamic_cast<QObject*>(&ws)) {
        const Worksheet* sheet = &ws;
        QObject::connect(window, &QObject::destroyed, [sheet] { DiscardProjectionResults(sheet); });
    }

    ApplyLayout(ws, kFormats);
    // Columns widened by 12 % of whatever width the worksheet gives them.
    for (int c : {19, 20}) {
        WidenColumn(ws, c, 1.12);
    }

    // Settings and the user-defined model.
    ApplyLayout(ws, kSettingCells);
    ApplyLayout(ws, ageAndSexHeadings(19, 0));
    ApplyLayout(ws, kUserModelFirstAges);
    for (int r = kUserModel.Row1 + 3; r <= kUserModel.Row2; ++r)
        ws.SS.SetText(r, 0, ageGroup(5 * r - 105));
    MakeInput(ws, kUserModel);

    // Base population.
    ApplyLayout(ws, kBaseTitle);
    ApplyLayout(ws, ageAndSexHeadings(4, kAgeGroupColumn));
    layOutPopulationLabels(ws, kFirstBaseRow);
    layOutInputRows(ws, kBasePopulation);

    // Fertility patterns.
    ApplyLayout(ws, kFertilityHeadings);
    for (int r = kFertilityPatterns.Row1; r <= kFertilityPatterns.Row2; ++r) {
        const int a = 15 + 5 * (r - kFertilityPatterns.Row1);
        ws.SS.SetText(r, kAgeGroupColumn,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    layOutInputRows(ws, kFertilityPatterns);

    // Migration pattern.
    ApplyLayout(ws, kMigrationTitle);
    ApplyLayout(ws, ageAndSexHeadings(42, kAgeGroupColumn));
    layOutPopulationLabels(ws, kFirstMigrationRow);
    layOutInputRows(ws, kMigrationPattern);
    ApplyLayout(ws, kMigrationNotes);

    ApplyLayout(ws, kLevelCells);
}

void chooseProjctOpenAge(Worksheet& ws, std::int32_t code) {
    using namespace projct;
    ws.ComboVariableOAG = code;
    const QString closed = QStringLiteral("  ");
    const QString open = QStringLiteral("    ");
    WriteOpenAgeLabels(ws, kAgeGroupColumn, 18, kLastBaseRow, 65, closed, open, code);
    WriteOpenAgeLabels(ws, kAgeGroupColumn, 56, kLastMigrationRow, 65, closed, open, code);
}

void labelPeriods(Worksheet& ws) {
    using namespace projct;
    const std::int64_t b = WholeNumberInCell(ws, kBaseYear.Row, kBaseYear.Col);
    const std::int64_t e = WholeNumberInCell(ws, kEndYear.Row, kEndYear.Col);
    if (b == 0 || e == 0) return;
    const std::int64_t span = e - b;
    if (span > 100) {
        msgBox(QStringLiteral("Error: Projection cannot be greater than 100 years"));
        return;
    }
    if (span < 1) {
        msgBox(QStringLiteral("Error: Project must be at least 1 or more years"));
        return;
    }
    WriteProjectionPeriodLabels(ws, b, e);
}

// The display of projection year k of the worksheet's last run, in the cells where the run
// wrote its first year.
void showYear(Worksheet& ws) {
    using namespace projct;
    const ProjectionRunResults* results = FindProjectionResults(ws);
    // Nothing to show before this worksheet has run a projection.
    if (!results || results->Years[1] == 0) return;
    const int A = results->OpenAge;
    if (A < 0 || A > kLargestOpenAge) return;
    int k = ws.ComboVariableIndex + 1;
    if (k < 1) k = 1;
    if (k > ProjectionRunResults::kYears) k = ProjectionRunResults::kYears;
    const std::int32_t Y = results->Years[static_cast<std::size_t>(k)];
    WriteProjectionYear(ws, *results, k, Y);
    WriteProjectionVitalStatistics(ws, *results, k, Y);
}

void RebuildPROJCT(Worksheet& ws, int row, int col) {
    using namespace projct;
    const Cell changed{row, col};
    if (changed == kBaseMonth) {
        ws.ComboVariableMonth1 = ChosenComboCode(ws);
    } else if (changed == kOpenAgeGroup) {
        chooseProjctOpenAge(ws, ChosenComboCode(ws));
    } else if (changed == kFamily) {
        ws.ComboVariableRegion = ChosenComboCode(ws);
    } else if (changed == kBaseYear || changed == kEndYear) {
        labelPeriods(ws);
    } else if (changed == kYearSelector) {
        showYear(ws);
    }
}

}  // namespace

namespace {

// A column of the assumed levels from the first period between the initial and the final one
// down to the row below the last period.
constexpr TabRun levelPeriods(int col) {
    return TabRows({projct::kFirstPeriodRow, col}, {projct::kLastPeriodRow + 1, col});
}

}  // namespace

// The order in which Tab visits the input cells, and the data blocks whose rows count only
// while their key cell is filled. The assumed levels go column by column: the initial and the
// final period, then the periods between.
constexpr TabRun kPROJCTTabOrder[] = {
    TabCell(projct::kTitle),
    TabRows(projct::kBaseYear, projct::kDisplayEvery),
    TabRows(projct::kOpenAgeGroup, projct::kUserModelTitle),
    TabColumn(projct::kBasePopulation, projct::kBasePopulation.Col1),
    TabColumn(projct::kBasePopulation, projct::kBasePopulation.Col2),
    TabCell({projct::kInitialRow, projct::kTfrColumn}),
    TabCell({projct::kFinalRow, projct::kTfrColumn}),
    levelPeriods(projct::kTfrColumn),
    TabCell({projct::kInitialRow, projct::kMaleE0Column}),
    TabCell({projct::kFinalRow, projct::kMaleE0Column}),
    levelPeriods(projct::kMaleE0Column),
    TabCell({projct::kInitialRow, projct::kFemaleE0Column}),
    TabCell({projct::kFinalRow, projct::kFemaleE0Column}),
    levelPeriods(projct::kFemaleE0Column),
    TabCell({projct::kInitialRow, projct::kMaleMigrationColumn}),
    TabCell({projct::kFinalRow, projct::kMaleMigrationColumn}),
    levelPeriods(projct::kMaleMigrationColumn),
    TabCell({projct::kInitialRow, projct::kFemaleMigrationColumn}),
    TabCell({projct::kFinalRow, projct::kFemaleMigrationColumn}),
    levelPeriods(projct::kFemaleMigrationColumn),
    TabColumn(projct::kUserModel, projct::kUserModel.Col1),
    TabColumn(projct::kUserModel, projct::kUserModel.Col2),
    TabColumn(projct::kFertilityPatterns, projct::kFertilityPatterns.Col1),
    TabColumn(projct::kFertilityPatterns, projct::kFertilityPatterns.Col2),
    TabColumn(projct::kMigrationPattern, projct::kMigrationPattern.Col1),
    TabColumn(projct::kMigrationPattern, projct::kMigrationPattern.Col2),
};
// The age groups an open age group takes in, and the periods: a period's levels count only
// while its label stands.
constexpr TabDataBlock kPROJCTDataBlocks[] = {
    {projct::kAgeGroupColumn, projct::kBasePopulationPastOpenAge},
    {projct::kAgeGroupColumn, projct::kMigrationPatternPastOpenAge},
    {projct::kPeriodLabelColumn,
     {projct::kFirstPeriodRow, projct::kTfrColumn, projct::kLastPeriodRow + 1,
      projct::kFemaleMigrationColumn}},
};
KALV_APPLICATION_TAB_ORDER(PROJCT, 14, kPROJCTTabOrder, kPROJCTDataBlocks);

// The cells that offer a list, and the lists.
constexpr ApplicationComboCell kPROJCTComboCells[] = {
    {projct::kBaseMonth, ComboListId::MonthList},
    {projct::kOpenAgeGroup, ComboListId::OpenAgeList65},
    {projct::kFamily, ComboListId::FamilyList0To9},
    {projct::kYearSelector, ComboListId::ComboFill},
};
KALV_APPLICATION_COMBO_CELLS(PROJCT, 14, kPROJCTComboCells);

KALV_APPLICATION_TEMPLATE(PROJCT, 14, LayOutPROJCT, RebuildPROJCT);
KALV_APPLICATION_LABELLED_TABLES(PROJCT, 14, projct::kLabelledTables);

}  // namespace kalv::app
