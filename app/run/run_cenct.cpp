// CENCT run: the completeness of one census relative to a second and of the intercensal deaths
// relative to the first, by a regression on the two census age distributions. The tables of
// the population, the regression points and the regression results go beside the inputs; after
// a run without error the regression points are handed to the chart window.
#include "applications/cenct_layout.h"
#include "common/numbers.h"
#include "run/cenct_regression_graph.h"
#include "run/enumeration_input.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_dates.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

CenctRegressionGraphHook& graphHook() {
    static CenctRegressionGraphHook hook;
    return hook;
}

// "   10 - 15" style labels: three blanks before a lower age of two digits, five before one of a
// single digit (Str adds the sixth).
QString lowerAgeText(double lower) {
    return QString(lower >= 10 ? 3 : 5, u' ') + Str(lower) + QStringLiteral(" -");
}

// The results: formats, the emptied result area, headings, borders, the age
// groups with their totals, the regression points and the regression results. Returns n, the
// number of age-group rows written.
int writeResultTables(Worksheet& ws, const RealArray& PRGRP1, const RealArray& PRGRP2,
                      const EnumerationDates& dates) {
    using namespace cenct;
    WorksheetModel& SS = ws.SS;

    // The formats of the result columns.
    SS.SetColFormat(9, QStringLiteral("0."));
    SS.SetColFormat(10, QStringLiteral("0."));
    SS.SetColFormat(11, QStringLiteral("0.00000"));
    SS.SetColFormat(12, QStringLiteral("0."));
    SS.SetColFormat(13, QStringLiteral("0.00000"));
    SS.SetColFormat(16, QStringLiteral("0.00000"));
    SS.SetColFormat(17, QStringLiteral("0.00000"));
    SS.SetColFormat(20, QStringLiteral("0.0000"));
    SS.SetColFormat(21, QStringLiteral("0.0000"));
    SS.SetColFormat(22, QStringLiteral("0.00000"));
    SS.SetColFormat(24, QStringLiteral("0.0000"));
    SS.SetColFormat(25, QStringLiteral("0.00000"));
    SS.SetColFormat(26, QStringLiteral("0.0000"));

    // The result area emptied: a run with fewer age groups leaves nothing of an earlier one behind.
    SS.SetText(kResults, QString());

    // The headings. No month chosen (-1) shows no month name.
    const std::int32_t month1 = dates.MONTH1 == -1 ? 0 : dates.MONTH1;
    const std::int32_t month2 = dates.MONTH2 == -1 ? 0 : dates.MONTH2;
    SS.SetText(12, 10, QStringLiteral("Characteristics of Population"));
    SS.SetText(13, 8, QStringLiteral("       Age"));
    SS.SetText(14, 8, QStringLiteral("     Group"));
    SS.SetText(13, 9, QStringLiteral("             Population"));
    SS.SetText(14, 9, EnumerationHeading(month1, dates.IYEAR1));
    SS.SetText(14, 10, EnumerationHeading(month2, dates.IYEAR2));
    SS.SetText(13, 11, QStringLiteral("   Growth"));
    SS.SetText(14, 11, QStringLiteral("     Rate"));
    SS.SetText(13, 12, QStringLiteral("      Intercensal Deaths"));
    SS.SetText(14, 12, QStringLiteral("    Number"));
    SS.SetText(14, 13, QStringLiteral("      Rate"));
    SS.SetText(12, 15, QStringLiteral("                  Regression Points"));
    SS.SetText(13, 15, QStringLiteral("      Age"));
    SS.SetText(14, 15, QStringLiteral("        X"));
    SS.SetText(13, 16, QStringLiteral("Independent"));
    SS.SetText(14, 16, QStringLiteral("   Variable"));
    SS.SetText(13, 17, QStringLiteral(" Dependent"));
    SS.SetText(14, 17, QStringLiteral("   Variable"));
    SS.SetText(12, 21, QStringLiteral("     Regression Results"));
    SS.SetText(12, 24, QStringLiteral("                      Demographic Estimates"));
    SS.SetText(13, 19, QStringLiteral("      Age"));
    SS.SetText(14, 19, QStringLiteral("    Range"));
    SS.SetText(14, 20, QStringLiteral("     Slope"));
    SS.SetText(14, 21, QStringLiteral("   Intercept"));
    SS.SetText(13, 22, QStringLiteral(" Mean Square"));
    SS.SetText(14, 22, QStringLiteral("        Error"));
    SS.SetText(15, 22, QStringLiteral("  (x 100,000)"));
    SS.SetText(13, 23, QStringLiteral("    Number"));
    SS.SetText(14, 23, QStringLiteral("    of Sign"));
    SS.SetText(15, 23, QStringLiteral("  Changes"));
    SS.SetText(13, 24, QStringLiteral("Completeness of"));
    SS.SetText(14, 24, QStringLiteral(" Second Census"));
    SS.SetText(15, 24, QStringLiteral(" Relative to First"));
    SS.SetText(13, 25, QStringLiteral("   Adjusted"));
    SS.SetText(14, 25, QStringLiteral("    Growth"));
    SS.SetText(15, 25, QStringLiteral("       Rate"));
    SS.SetText(13, 26, QStringLiteral("Completeness of"));
    SS.SetText(14, 26, QStringLiteral(" Deaths Relative"));
    SS.SetText(15, 26, QStringLiteral("  to First Census"));

    // The borders of the headings; after the range come the left, top, right, bottom and vertical
    // lines.
    DrawBorders(ws, 13, 8, 14, 8, 1, 1, 0, 1, 0);
    DrawBorders(ws, 13, 9, 13, 10, 1, 1, 0, 1, 0);
    DrawBorders(ws, 14, 9, 14, 10, 1, 1, 0, 1, 1);
    DrawBorders(ws, 13, 11, 14, 11, 1, 1, 0, 1, 0);
    DrawBorders(ws, 13, 12, 13, 13, 1, 1, 1, 1, 0);
    DrawBorders(ws, 14, 12, 14, 13, 1, 1, 1, 1, 1);
    DrawBorders(ws, 13, 15, 14, 17, 1, 1, 1, 1, 1);
    DrawBorders(ws, 12, 19, 15, 19, 1, 1, 1, 1, 0);
    DrawBorders(ws, 12, 20, 12, 23, 1, 1, 1, 0, 0);
    DrawBorders(ws, 12, 24, 12, 26, 1, 1, 1, 0, 0);
    DrawBorders(ws, 13, 20, 15, 23, 1, 1, 1, 1, 1);
    DrawBorders(ws, 13, 24, 15, 26, 1, 1, 1, 1, 1);

    // The age groups down to the open one, whose upper age is 0; the open group's row is
    // then labelled "85 +".
    int n = 0;
    const int beforeGroups = kFirstGroupRow - 1;
    for (int i = 1; i <= kMostGroups; ++i) {
        const double upper = PRGRP1(i, 2);
        SS.SetText(beforeGroups + i, 8,
                   lowerAgeText(PRGRP1(i, 1)) + QString(upper >= 10 ? 0 : 2, u' ') + Str(upper));
        n = i;
        if (upper == 0) break;
    }
    SS.SetText(beforeGroups + n, 8, QString(6, u' ') + Str(PRGRP1(n, 1)) + QStringLiteral(" +"));

    // The characteristics, and the totals one empty row below the last group.
    for (int i = 1; i <= n; ++i) {
        for (int j = 3; j <= 7; ++j) SS.SetNumber(beforeGroups + i, j + 6, PRGRP1(i, j));
    }
    SS.SetText(beforeGroups + n + 2, 8, QStringLiteral("     Total"));
    for (int j = 3; j <= 5; ++j) SS.SetNumber(beforeGroups + n + 2, j + 6, PRGRP1(20, j));

    // The regression points: one fewer than two per age group.
    for (int i = 1; i <= n - 2; ++i) {
        for (int j = 8; j <= 10; ++j) SS.SetNumber(beforeGroups + i, j + 7, PRGRP1(i, j));
    }

    // The regression results of the age ranges up to the first without an upper age.
    int m = 0;
    const int beforeRanges = kFirstRangeRow - 1;
    for (int k = 1; k <= kMostRanges; ++k) {
        if (PRGRP2(k, 2) == 0) break;
        SS.SetText(beforeRanges + k, 19, lowerAgeText(PRGRP2(k, 1)) + Str(PRGRP2(k, 2)));
        m = k;
    }
    for (int k = 1; k <= m; ++k) {
        for (int j = 3; j <= 9; ++j) SS.SetNumber(beforeRanges + k, j + 17, PRGRP2(k, j));
    }
    ParkCursor(ws);
    return n;
}

// The regression points as the chart window is to show them.
void drawRegressionGraph(const RealArray& PRGRP1, int n) {
    CenctRegressionGraph graph;
    double largestX = 0;
    double largestY = 0;
    for (int i = 1; i <= n - 2; ++i) {
        if (PRGRP1(i, 9) > largestX) largestX = PRGRP1(i, 9);
        if (PRGRP1(i, 10) > largestY) largestY = PRGRP1(i, 10);
    }
    graph.WindowLabel = QStringLiteral("Graph of regression points");
    graph.Header = QStringLiteral("Regression Points (CENCT)");
    graph.BottomTitle = QStringLiteral("Independent Variable");
    graph.LeftTitle = QStringLiteral("Dependent Variable");
    graph.BottomMax = 1.05 * largestX;
    graph.LeftMax = 1.05 * largestY;
    graph.SeriesTitle = QStringLiteral("Series ") + Str(1);
    for (int i = 1; i <= n - 2; ++i) {
        graph.Points.push_back({roundHalfEven(PRGRP1(i, 9), 5), roundHalfEven(PRGRP1(i, 10), 5),
                                QString::number(5 * i)});
    }
    // Charts are drawn by the chart window, which is not part of the program yet.
    if (graphHook()) graphHook()(graph);
}

}  // namespace

CenctRegressionGraphHook SetCenctRegressionGraphHook(CenctRegressionGraphHook hook) {
    CenctRegressionGraphHook previous = std::move(graphHook());
    graphHook() = std::move(hook);
    return previous;
}

void RunCENCT(Worksheet& ws) {
    using namespace cenct;
    // The label, data choice, sex, open age group and the dates of the two censuses.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t NOPT = ws.ComboVariableDataChoice;
    std::int32_t NSEX = ws.ComboVariableSex;
    const std::int32_t openAge = ws.ComboVariableOAG;
    std::int32_t NVAL = AgeGroupCount(openAge);
    EnumerationDates dates =
        ReadEnumerationDates(ws, kYear1.Row, kYear1.Col, kYear2.Row, kYear2.Col);

    // Both censuses need every group up to the open one; deaths are not checked. A failed
    // check ends the run before the library, with the worksheet unchanged.
    RealArray POP1(18), POP2(18), AVE(18), DEATHS(18);
    const PopulationColumns where{kData.Row1, kPopulation1.Col1, kPopulation2.Col1, kDeaths.Col1};
    if (!ReadEnumerationPopulations(ws, where, NVAL, POP1, POP2, &DEATHS)) {
        DisplayCell(ws, kPopulations);
        ShowRunMessage(PopulationCheckMessage(openAge));
        return;
    }

    // The user-defined model is read whenever its pattern is chosen, whatever the input.
    double CMP = CellValue(ws, kModelValue.Row, kModelValue.Col);
    std::int32_t NPARM = ws.ComboVariableDataType;
    std::int32_t NAGE = WholeNumberCell(ws, kModelAge.Row, kModelAge.Col);
    std::int32_t NREG = ws.ComboVariableRegion;
    com::BStr LBLAVE = StringArgument(QString());
    if (NREG == 0) {
        LBLAVE = StringArgument(ws.SS.Text(kUserModelTitle) + QString(80, u' '));
        for (int i = 1; i <= 18; ++i)
            AVE(i) = CellValue(ws, kUserModel.Row1 - 1 + i, kUserModel.Col1);
    }

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    RealArray DTHCMP(3, 3), CENCMP(3, 3), PRGRP1(20, 10), PRGRP2(9, 9);
    std::int32_t IOPENF = 1, IERROR = 0;
    CheckCall(lib->CENCT(LABEL.slot(), &dates.MONTH1, &dates.IYEAR1, &dates.MONTH2, &dates.IYEAR2,
                         &NVAL, &NOPT, &NSEX, &NREG, &NPARM, &NAGE, &CMP, POP1.ref(), POP2.ref(),
                         AVE.ref(), DEATHS.ref(), DTHCMP.ref(), CENCMP.ref(), LBLAVE.slot(),
                         PRGRP1.ref(), PRGRP2.ref(), &IOPENF, &IERROR));

    // The tables whatever the error code; after an error they hold the library's zeros.
    const int n = writeResultTables(ws, PRGRP1, PRGRP2, dates);

    // The input to fix into view, then the message; a run without error shows its tables.
    const RunErrorCase errors[] = {
        {0, {kResultsInView}, QString()},
        {1,
         {kOpenAgeGroupRow},
         QStringLiteral("Error: Open age group must have a value between 65+ and 85+.")},
        {2,
         {kMortalityInputRow},
         QStringLiteral("Error: Invalid or blank entry when choosing input from model life table "
                        "or intercensal deaths.")},
        {3, {kSexRow}, QStringLiteral("Error: Invalid or blank entry for selected gender.")},
        {4,
         {kPatternRow},
         QStringLiteral("Error: Invalid or blank entry for selected model life table pattern.")},
        {5,
         {kModelValueAndColumn},
         QStringLiteral(
             "Error: Invalid or blank entry for selected model life table column name.")},
        {6,
         {kUserModelFrom65},
         QStringLiteral(
             "Error: Input user defined model must be consistent with an open age group within "
             "the range of 65+ and 85+.  Remember that the open age group for model q(x,n) are "
             "not entered.")},
        {7,
         {kEnumerationMonths},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {8,
         {kModelChoicesDown},
         QStringLiteral(
             "Error: The input for the model life table produced a life table with a life "
             "expectancy outside the range of 20 and 80 years.")},
        {9,
         {kEnumerationDates},
         QStringLiteral(
             "Error: The year of the first enumeration cannot be greater than the second year.")},
        {10,
         {kUserModelDown},
         EitherOrMessage(
             QStringLiteral("Error: Input model q(x,n) value(s) outside the range of 0 and 1"),
             QStringLiteral("values are missing."))},
        {11,
         {kModelChoices},
         QStringLiteral("Error: Interpolation limit exceeded while attempting to set level of "
                        "model pattern to match ") +
             Str(CMP) + QStringLiteral("on table.")},
        {12,
         {kModelValueToAge},
         QStringLiteral("Error: The selected age is outside the range of the model life table.")},
        {13,
         {kModelValueToAge},
         QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {14,
         {kModelValueToAge},
         QStringLiteral("Error: When selecting ages 2, 3 or 4, only l(x) may be selected, not "
                        "m(x,n), q(x,n) or e(x).")},
        {15, {kEnumerationDates}, LaterEnumerationMessage()},
        {16, {kPopulations}, PositivePopulationMessage()},
        {17,
         {kPopulations},
         QStringLiteral("Error: Intercensal deaths cannot be negative, and the deaths of the last "
                        "two age groups together must be greater than zero.")},
        {18,
         {kPopulations},
         QStringLiteral("Error: The regression gives no estimate of completeness for at least "
                        "one range of ages.  Please check the populations and deaths.")},
        {19,
         {kResultsInView},
         QStringLiteral("Warning: The points of the regression lie too close together to be "
                        "plotted, so no regression graph is drawn.")},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();

    // The regression chart, only for a run without error.
    if (IERROR != 0) return;
    drawRegressionGraph(PRGRP1, n);
}

KALV_RUN_PROCEDURE(CENCT, RunCENCT);

}  // namespace kalv::app
