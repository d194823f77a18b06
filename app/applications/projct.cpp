// PROJCT: a single-year cohort-component projection by sex. The open age group relabels the
// last rows of the base population and of the migration pattern; the base and end years label
// the projection periods; after a run, the year selector shows any projected year again.
#include <cmath>

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/population_input.h"
#include "applications/projct_layout.h"
#include "applications/projection_display.h"
#include "applications/projection_periods.h"
#include "applications/projection_results.h"
#include "applications/template_frame.h"
#include "common/message_box.h"

namespace kalv::app {

namespace {

using namespace layout;

using namespace projct;

const QString kTwoBlanks = QStringLiteral("  ");

QString ageGroup(int a) {
    return QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5);
}

// The last table's input cells take the new-worksheet texts; column 9 takes the run's totals.
void layOutInputRows(Worksheet& ws, int first, int last) {
    for (int r = first; r <= last; ++r) {
        MakeInput(ws, r, 7, r, 8);
        ws.SS.SetText(r, 8, kTwoBlanks);
        ws.SS.SetText(r, 9, kTwoBlanks);
    }
}

// Age groups 0-5, 5-10, ... 80-85 and 85+ in column 6 from `first` on.
void layOutPopulationLabels(Worksheet& ws, int first) {
    ws.SS.SetText(first, 6, QStringLiteral("     0 -   5"));
    ws.SS.SetText(first + 1, 6, QStringLiteral("     5 - 10"));
    for (int r = first + 2; r <= first + 16; ++r) ws.SS.SetText(r, 6, ageGroup(5 * (r - first)));
    ws.SS.SetText(first + 17, 6, QStringLiteral("      85+"));
}

void LayOutPROJCT(Worksheet& ws) {
    // A new worksheet has no projection of its own, also where an earlier one stood in memory.
    DiscardProjectionResults(&ws);
    if (auto* window = dynamic_cast<QObject*>(&ws)) {
        const Worksheet* sheet = &ws;
        QObject::connect(window, &QObject::destroyed, [sheet] { DiscardProjectionResults(sheet); });
    }

    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(2, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(12, QStringLiteral("0.000"));
    ws.SS.SetColFormat(13, QStringLiteral("0.00"));
    ws.SS.SetColFormat(14, QStringLiteral("0.00"));
    for (int c : {19, 20}) {
        ws.SS.SetColWidth(c, static_cast<int>(std::nearbyint(ws.SS.ColWidth(c) * 1.12)));
    }

    // Settings.
    const struct {
        int row;
        const char* label;
    } settings[] = {
        {3, "      Year of Base Population (4 digits):"},
        {4, "                   Month of Base Population:"},
        {5, "                      Day of Base Population:"},
        {6, "                       End Year of Projection:"},
        {7, "Display/Print Projection Results Every"},
        {9, " Open Age Group of Base Population:"},
        {10, "              Sex Ratio at Birth (e.g. 1.05):"},
        {11, "                     Model Life Table Pattern:"},
        {12, "               Title for User Defined Model:"},
    };
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    MakeInput(ws, 1, 1);
    for (const auto& s : settings) {
        ws.SS.SetText(s.row, 0, QString::fromLatin1(s.label));
        if (s.row == 7) ws.SS.SetText(7, 4, QStringLiteral("Year(s)"));
        MakeInput(ws, s.row, 3);
    }
    ws.SS.SetText(15, 0, QStringLiteral("Enter data below only if \"User-Defined Model\""));
    ws.SS.SetText(16, 0, QStringLiteral("was selected as the model life table pattern."));
    ws.SS.SetText(18, 0, QStringLiteral("     User Defined Model q(x,n) Values"));

    // User-defined model.
    Border(ws, 19, 0, 19, 2, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(19, 0, QStringLiteral(" Age Group"));
    ws.SS.SetText(19, 1, QStringLiteral("     Males"));
    ws.SS.SetText(19, 2, QStringLiteral("   Females"));
    ws.SS.SetText(20, 0, QStringLiteral("     0 -   1"));
    ws.SS.SetText(21, 0, QStringLiteral("     1 -   5"));
    ws.SS.SetText(22, 0, QStringLiteral("     5 - 10"));
    for (int r = 23; r <= 37; ++r) ws.SS.SetText(r, 0, ageGroup(5 * r - 105));
    MakeInput(ws, 20, 1, 37, 2);

    // Base population.
    ws.SS.SetText(3, 6, QStringLiteral("  Base Year Population by Age and Sex"));
    Border(ws, 4, 6, 4, 8, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(4, 6, QStringLiteral(" Age Group"));
    ws.SS.SetText(4, 7, QStringLiteral("     Males"));
    ws.SS.SetText(4, 8, QStringLiteral("   Females"));
    layOutPopulationLabels(ws, kFirstBaseRow);
    layOutInputRows(ws, kFirstBaseRow, kLastBaseRow);

    // Fertility patterns.
    Border(ws, 28, 6, 29, 8, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(27, 6, QStringLiteral("  Current and Projected Fertility Patterns"));
    ws.SS.SetText(28, 6, QStringLiteral("      Age"));
    ws.SS.SetText(29, 6, QStringLiteral("    Group"));
    ws.SS.SetText(28, 7, QStringLiteral("     Base"));
    ws.SS.SetText(29, 7, QStringLiteral("     Year"));
    ws.SS.SetText(28, 8, QStringLiteral("      End"));
    ws.SS.SetText(29, 8, QStringLiteral("     Year"));
    for (int r = 30; r <= 36; ++r) {
        const int a = 15 + 5 * (r - 30);
        ws.SS.SetText(r, 6,
                      QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
                          QString::number(a + 5));
    }
    layOutInputRows(ws, 30, 36);

    // Migration pattern.
    ws.SS.SetText(41, 6, QStringLiteral("     Migration Pattern by Age and Sex"));
    Border(ws, 42, 6, 42, 8, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(42, 6, QStringLiteral(" Age Group"));
    ws.SS.SetText(42, 7, QStringLiteral("     Males"));
    ws.SS.SetText(42, 8, QStringLiteral("   Females"));
    layOutPopulationLabels(ws, kFirstMigrationRow);
    layOutInputRows(ws, kFirstMigrationRow, kLastMigrationRow);
    ws.SS.SetText(63, 6, QStringLiteral("Only one migration pattern is supplied."));
    ws.SS.SetText(64, 6, QStringLiteral("For each projection year, these numbers"));
    ws.SS.SetText(65, 6, QStringLiteral("are scaled to match the net migration."));

    // Assumed levels per projection period.
    ws.SS.SetText(3, 12, QStringLiteral("     Assumed Fertility, Mortality and Migration Levels"));
    Border(ws, 4, 11, 5, 16, 1, 1, 1, 1, 1, 0);
    ws.SS.SetText(4, 11, QStringLiteral("  Projection"));
    ws.SS.SetText(5, 11, QStringLiteral("     Period"));
    ws.SS.SetText(5, 12, QStringLiteral("      TFR"));
    ws.SS.SetText(4, 13, QStringLiteral("      e(0)"));
    ws.SS.SetText(5, 13, QStringLiteral("     Males"));
    ws.SS.SetText(4, 14, QStringLiteral("      e(0)"));
    ws.SS.SetText(5, 14, QStringLiteral("   Females"));
    ws.SS.SetText(4, 15, QStringLiteral("  Migration"));
    ws.SS.SetText(5, 15, QStringLiteral("     Males"));
    ws.SS.SetText(4, 16, QStringLiteral("  Migration"));
    ws.SS.SetText(5, 16, QStringLiteral("   Females"));
    ws.SS.SetText(kInitialRow, kPeriodLabelColumn, QStringLiteral(" Initial period"));
    MakeInput(ws, kInitialRow, kTfrColumn, kInitialRow, kFemaleMigrationColumn);
    ws.SS.SetText(kFinalRow, kPeriodLabelColumn, QStringLiteral(" Final period"));
    MakeInput(ws, kFinalRow, kTfrColumn, kFinalRow, kFemaleMigrationColumn);
    MakeInput(ws, kFirstPeriodRow, kTfrColumn, kLastPeriodRow, kFemaleMigrationColumn);
}

void chooseOpenAge(Worksheet& ws, std::int32_t code) {
    ws.ComboVariableOAG = code;
    const QString closed = QStringLiteral("  ");
    const QString open = QStringLiteral("    ");
    WriteOpenAgeLabels(ws, 6, 18, kLastBaseRow, 65, closed, open, code);
    WriteOpenAgeLabels(ws, 6, 56, kLastMigrationRow, 65, closed, open, code);
}

void labelPeriods(Worksheet& ws) {
    const std::int64_t b = WholeNumberInCell(ws, 3, 3);
    const std::int64_t e = WholeNumberInCell(ws, 6, 3);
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
    const ProjectionRunResults* results = FindProjectionResults(ws);
    // Nothing to show before this worksheet has run a projection.
    if (!results || results->Years[1] == 0) return;
    const int A = results->OpenAge;
    if (A < 0 || A > 85) return;
    int k = ws.ComboVariableIndex + 1;
    if (k < 1) k = 1;
    if (k > ProjectionRunResults::kYears) k = ProjectionRunResults::kYears;
    const std::int32_t Y = results->Years[static_cast<std::size_t>(k)];
    WriteProjectionYear(ws, *results, k, Y);
    WriteProjectionVitalStatistics(ws, *results, k, Y);
}

void RebuildPROJCT(Worksheet& ws, int row, int col) {
    if (row == 4 && col == 3) {
        ws.ComboVariableMonth1 = ChosenComboCode(ws);
    } else if (row == 9 && col == 3) {
        chooseOpenAge(ws, ChosenComboCode(ws));
    } else if (row == 11 && col == 3) {
        ws.ComboVariableRegion = ChosenComboCode(ws);
    } else if (col == 3 && (row == 3 || row == 6)) {
        labelPeriods(ws);
    } else if (row == kYearSelectorRow && col == kYearSelectorColumn) {
        showYear(ws);
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(PROJCT, 14, LayOutPROJCT, RebuildPROJCT);

}  // namespace kalv::app
