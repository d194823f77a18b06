// BENHR run: completeness of death registration and an adjusted life expectancy from two
// enumerations and the deaths registered between them (Bennett-Horiuchi technique).
#include <algorithm>

#include "applications/benhr_layout.h"
#include "common/numbers.h"
#include "run/enumeration_input.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_dates.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"
#include "run/run_procedures.h"

namespace kalv::app {

namespace {

const QString kNotShown = QStringLiteral("           ...");

}  // namespace

void RunBENHR(Worksheet& ws) {
    using namespace benhr;
    // The label, the open age group and the dates of the two enumerations.
    com::BStr LABEL = TitleArgument(ws);
    const std::int32_t openAge = ws.ComboVariableOAG;
    std::int32_t NVAL = AgeGroupCount(openAge);
    EnumerationDates dates =
        ReadEnumerationDates(ws, kYear1.Row, kYear1.Col, kYear2.Row, kYear2.Col);

    // The populations of every group up to the open one; deaths are not checked. A failure
    // ends the run before the library, with the worksheet unchanged.
    RealArray POP1(18), POP2(18), DEATHS(18);
    const PopulationColumns where{kData.Row1, kPopulation1.Col1, kPopulation2.Col1, kDeaths.Col1};
    if (!ReadEnumerationPopulations(ws, where, NVAL, POP1, POP2, &DEATHS)) {
        DisplayCell(ws, kPopulations);
        ShowRunMessage(PopulationCheckMessage(openAge));
        return;
    }

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    RealArray R(18), AM(18), COMP(18), ADJM(18), E0(18), OUTDAT(6);
    std::int32_t IOPENF = 1, IERROR = 0;
    CheckCall(lib->BENHR(LABEL.slot(), &dates.MONTH1, &dates.IYEAR1, &dates.MONTH2, &dates.IYEAR2,
                         &NVAL, POP1.ref(), POP2.ref(), DEATHS.ref(), R.ref(), AM.ref(), COMP.ref(),
                         ADJM.ref(), E0.ref(), OUTDAT.ref(), &IOPENF, &IERROR));

    // The results whatever the error code: the headings first.
    ws.SS.SetText(6, 5,
                  QStringLiteral("          Estimated completeness of death registration and"));
    ws.SS.SetText(
        7, 5, QStringLiteral("          adjusted life expectancy (Bennett-Horiuchi technique)"));
    ws.SS.SetText(9, 5, QStringLiteral(" Population"));
    ws.SS.SetText(10, 5, QStringLiteral("    growth"));
    ws.SS.SetText(11, 5, QStringLiteral("      rate"));
    ws.SS.SetText(9, 6, QStringLiteral(" Intercensal"));
    ws.SS.SetText(10, 6, QStringLiteral("     death"));
    ws.SS.SetText(11, 6, QStringLiteral("      rate"));
    ws.SS.SetText(9, 7, QStringLiteral("Completeness (1)"));
    ws.SS.SetText(10, 7, QStringLiteral("     of death"));
    ws.SS.SetText(11, 7, QStringLiteral("   registration"));
    ws.SS.SetText(9, 8, QStringLiteral("    Adjusted life table (2)"));
    ws.SS.SetText(10, 8, QStringLiteral("     Death"));
    ws.SS.SetText(11, 8, QStringLiteral("     rates"));
    ws.SS.SetText(10, 9, QStringLiteral("Approximate"));
    ws.SS.SetText(11, 9, QStringLiteral("       e(x)"));

    // The borders of the headings.
    for (int c = 5; c <= 7; ++c) DrawBorders(ws, 9, c, 11, c, 1, 1, 0, 1, 0);
    DrawBorders(ws, 9, 8, 9, 9, 1, 1, 1, 0, 0);
    DrawBorders(ws, 10, 8, 11, 9, 1, 1, 1, 1, 1);
    ParkCursor(ws);

    // The formats of the result columns.
    ws.SS.SetColFormat(5, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(6, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(7, QStringLiteral("0.000"));
    ws.SS.SetColFormat(8, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(9, QStringLiteral("0.0"));

    // The rows. An open age group the list does not offer (a data file can hold one) still keeps
    // to the eighteen rows of the table.
    const CellRange& out = kEstimates;
    const int above = out.Row1 - 1;  // the row above group 1
    const int groups = std::min<int>(NVAL, out.Row2 - above);
    for (int i = 1; i <= groups; ++i) {
        ws.SS.SetNumber(above + i, out.Col1, roundHalfEven(R(i), 5));
        ws.SS.SetNumber(above + i, out.Col1 + 1, roundHalfEven(AM(i), 5));
        ws.SS.SetNumber(above + i, out.Col1 + 2, roundHalfEven(COMP(i), 3));
        ws.SS.SetNumber(above + i, out.Col1 + 3, roundHalfEven(ADJM(i), 5));
        ws.SS.SetNumber(above + i, out.Col2, roundHalfEven(E0(i), 1));
    }
    for (int r = above + std::max(groups, 0) + 1; r <= out.Row2; ++r)
        ws.SS.SetText(r, out.Col1, r, out.Col2, QString());

    // Completeness of the first and the open group and e(x) of the first are not shown. Without
    // an open age group there is no open-group row, and the heading above the table stays.
    const int completeness = out.Col1 + 2;
    ws.SS.SetText(out.Row1, completeness, kNotShown);
    ws.SS.SetText(out.Row1, out.Col2, kNotShown);
    if (groups >= 1) ws.SS.SetText(above + groups, completeness, kNotShown);

    // The totals.
    ws.SS.SetText(kTotalsRow, 0, QStringLiteral("Total"));
    ws.SS.SetNumber(kTotalsRow, kPopulation1.Col1, OUTDAT(1));
    ws.SS.SetNumber(kTotalsRow, kPopulation2.Col1, OUTDAT(2));
    ws.SS.SetNumber(kTotalsRow, kDeaths.Col1, OUTDAT(4));
    ws.SS.SetNumber(kTotalsRow, out.Col1, OUTDAT(3));

    // The notes on the open group's e(x) and the median completeness.
    ws.SS.SetText(kOpenAgeNote, QStringLiteral("(1) For calculation purposes, e(") +
                                    Str(openAge).trimmed() + QStringLiteral(") assumed equal to ") +
                                    Str(roundHalfEven(OUTDAT(5), 3)));
    ws.SS.SetText(kMedianNote, QStringLiteral("(2) Based on median completeness of ") +
                                   Str(roundHalfEven(OUTDAT(6), 3)));

    // The input to fix into view, then the message.
    const RunErrorCase errors[] = {
        {1,
         {kOpenAgeGroupRow},
         QStringLiteral("Error: Open age group must have a value between 60+ and 85+.")},
        {2,
         {kEnumerationMonths},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {3,
         {kEnumerationDates},
         QStringLiteral(
             "Error: The year of the first enumeration cannot be greater than the second year.")},
        {4, {kEnumerationDates}, LaterEnumerationMessage()},
        {5, {kPopulations}, PositivePopulationMessage()},
        {6,
         {kPopulations},
         QStringLiteral("Error: Deaths cannot be negative, and the deaths of the final open age "
                        "group must be greater than zero.")},
        {7,
         {kPopulations},
         QStringLiteral("Error: The numbers of persons implied by the growth rates and the deaths "
                        "cannot be computed.  Please check the populations and deaths.")},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(BENHR, RunBENHR);

}  // namespace kalv::app
