// STABLE run: the life table of q(x,n), m(x,n) or l(x) by age and the stable population of a
// rate of natural increase, with its intrinsic vital rates and its age distribution.
#include "applications/life_table_input.h"
#include "applications/stable_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "run/life_table_messages.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_procedures.h"

namespace kalv::app {

void RunSTABLE(Worksheet& ws) {
    // The inputs. A failed l(x) check ends the run here, before the library and with the worksheet
    // unchanged.
    std::int32_t NSEX = ws.ComboVariableSex;
    com::BStr LABEL = TitleArgument(ws);
    double R = CellValue(ws, stable::kGrowthRate);
    LifeTableInput input;
    if (!ReadLifeTableInput(ws, input)) return;

    // The stable population.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    RealArray ARRAY(101, 9), C(22), CUM(22);
    double BR = 0;
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    const std::int32_t A = input.NUMOUT;
    CheckCall(lib->STABLE(LABEL.slot(), &R, &input.NFIN, &input.NUMOUT, &input.NTYPE, &NSEX, &NPLT,
                          input.QXMX.ref(), ARRAY.ref(), C.ref(), CUM.ref(), &BR, &IOPENF,
                          &IERROR));

    // The results, whatever the error code, in an emptied result area.
    EmptyCells(ws, stable::kResults);

    // The intrinsic vital rates.
    DrawBox(ws, 3, 4, 3, 5);
    ws.SS.SetText(3, 4, QStringLiteral("       Intrinsic Vital Rates"));
    ws.SS.SetText(4, 4, QStringLiteral(" Birth rate="));
    ws.SS.SetText(5, 4, QStringLiteral("Death rate="));
    ws.SS.SetNumber(stable::kBirthRate, BR);
    ws.SS.SetNumber(stable::kDeathRate, BR - R);

    // The life table, and the age groups of the stable distribution beside it.
    const int G = LifeTableRowCount(A);
    LifeTableLayout layout;
    layout.H = 8;
    layout.C = 3;
    layout.A = A;
    layout.Summary = false;
    WriteLifeTableBlock(ws, ARRAY, layout);
    const int row0 = stable::kFirstDistributionRow - 1, ageCol = stable::kDistributionAgeColumn;
    ws.SS.SetText(row0 + 1, ageCol, QStringLiteral("      0 - 1"));
    ws.SS.SetText(row0 + 2, ageCol, QStringLiteral("      1 - 5"));
    ws.SS.SetText(row0 + 3, ageCol, QStringLiteral("     5 - 10"));
    for (int k = 4; k <= G - 1; ++k) {
        ws.SS.SetText(
            row0 + k, ageCol,
            QStringLiteral("   ") + Str(5 * k - 10) + QStringLiteral(" -") + Str(5 * k - 5));
    }
    ws.SS.SetText(row0 + G, ageCol,
                  QStringLiteral("      ") + Str(5 * G - 10) + QStringLiteral("+"));

    // The headings of the stable distribution.
    DrawHeadingLine(ws, 6, 14, 8, 17);
    ws.SS.SetText(7, 14, QStringLiteral(" Age Group"));
    ws.SS.SetText(6, 15, QStringLiteral("     Proportion of"));
    ws.SS.SetText(7, 15, QStringLiteral("     Population in"));
    ws.SS.SetText(8, 15, QStringLiteral("Indicated Age Group"));
    ws.SS.SetText(7, 16, QStringLiteral("      Age"));
    ws.SS.SetText(6, 17, QStringLiteral(" Proportion of"));
    ws.SS.SetText(7, 17, QStringLiteral("Population Under"));
    ws.SS.SetText(8, 17, QStringLiteral("  Indicated Age"));
    for (int k = 1; k <= G; ++k) ws.SS.SetNumber(row0 + k, ageCol + 1, C(k));
    for (int k = 1; k <= G - 1; ++k) {
        ws.SS.SetNumber(row0 + k, ageCol + 2, k == 1 ? 1 : 5 * (k - 1));
        ws.SS.SetNumber(row0 + k, ageCol + 3, CUM(k));
    }

    // Columns 4 to 12 and 15 have their formats from the life-table block.
    ws.SS.SetColFormat(17, QStringLiteral("0.00000"));

    // The input to fix into view, then the message. The l(x) variant of code 4 goes by the
    // data type as chosen, although l(x) reached the library as q(x,n).
    const RunErrorCase errors[] = {
        {1, {stable::kAgesFrom45}, OpenAgeGroupMessage(QStringLiteral("100+"))},
        {2, {stable::kDataTypeRow}, DataTypeMessage()},
        {3, {stable::kSexRow}, GenderMessage()},
        {4, {life_table_input::kBlockWithExactAges}, InputRangeMessage(input.DataType)},
        {5,
         {stable::kGrowthRateRow},
         QStringLiteral(
             "Error:  Rate of natural increase is either missing or greater than one, indicating "
             "a growth rate over 100%.  Enter value as a proportion less than one.")},
        {6, {stable::kAgesFrom30}, OldAgeFitMessage()},
        {7, {stable::kAgesFrom30}, OldAgeMonotonyMessage()},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(STABLE, RunSTABLE);

}  // namespace kalv::app
