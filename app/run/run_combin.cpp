// COMBIN run: the model life table of a chosen family and sex that agrees both with a measure
// of adult mortality, e(20) or q(15,n), and with one of early-age mortality, l(1) and l(5) or
// q(0,1) and q(0,5). The model-calculation component computes and checks everything; the run
// shows its life table and summary, or the message of its error code.
#include "applications/combin_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "run/model_calc_object.h"
#include "run/model_table_file.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

// The ending of the messages of codes 5 and 6.
const QString kOutsideRange = QStringLiteral(
    " was not successful since it implied a life expectancy at birth outside of the valid range "
    "range of 20 to 100 years.  An output table was not produced.");

// The input to fix into view and the message of each code of the component.
void reportCombinError(Worksheet& ws, std::int32_t IERROR, double E20, double SL5) {
    using namespace combin;
    const RunErrorCase errors[] = {
        {1, {kSexRow}, QStringLiteral("Error: Missing or invalid gender selection was entered")},
        {2,
         {kPatternRow},
         QStringLiteral("Error: Missing or invalid region selection was entered")},
        {3,
         {kAdultRows},
         QStringLiteral(
             "Error: Survivorship to age 1 and to age 5 must be in the range of 0 and 99999, and "
             "survivorship to age 1 must be greater than to age 5.")},
        {4,
         {kAdultRows},
         QStringLiteral("Error: No data was entered for survivorship to age 1 or to age 5.")},
        {5,
         {kInputsDown},
         QStringLiteral("Error: The calculation of a model life table with e(20) or q(15,n)=") +
             Str(E20) + kOutsideRange},
        {6,
         {kInputs},
         QStringLiteral("Error: The calculation of a model life table with l(5)=") + Str(SL5) +
             kOutsideRange},
        {7,
         {kInputs},
         QStringLiteral("Error: Missing or invalid selection was entered when choosing l(1) and "
                        "l(5) or choosing q(0,1) and q(0,5).")},
        {8,
         {kInputs},
         QStringLiteral("Error: Missing or invalid selection was entered when choosing e(20) or "
                        "q(15,n).")},
        {9,
         {kInputs},
         QStringLiteral(
             "Error: The values of q(0,1) and q(0,5) must be in the range of 0 and 1, and q(0,1) "
             "must be less than q(0,5).")},
        {10, {kInputs}, QStringLiteral("Error: No data was entered for q(0,1) or q(0,5).")},
        {11,
         {kInputs},
         QStringLiteral(
             "Error: When entering the \"n\" value for q(15,n), the value of \"n\" must be "
             "between 5 and 85 and must be a multiple of 5.")},
        {12, {kPatternRow}, ModelTableFileMessage()},
    };
    ReportRunError(ws, errors, IERROR);
}

}  // namespace

void RunCOMBIN(Worksheet& ws) {
    using namespace combin;
    // The inputs. A choice never made counts as e(20), and as l(1) and l(5).
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t NSEX = ws.ComboVariableSex;
    std::int32_t NREG = ws.ComboVariableRegion;
    std::int32_t NE20 = ws.ComboVariableE20 == 0 ? 1 : ws.ComboVariableE20;
    std::int32_t NSLX = ws.ComboVariableSLX == 0 ? 1 : ws.ComboVariableSLX;
    double E20 = CellValue(ws, kAdultValue.Row, kAdultValue.Col);
    std::int32_t NQ15 = CLng(CellValue(ws, kInterval.Row, kInterval.Col));
    double SL1 = CellValue(ws, kEarly1.Row, kEarly1.Col);
    double SL5 = CellValue(ws, kEarly5.Row, kEarly5.Col);

    // The model table, whatever the family: a missing or damaged file stops the run before any
    // cell changes.
    mltqma::Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    mltqma::LoadModtab(MODTAB, NLEVEL);

    // The combined table.
    ModelCalcObject calc = ModelCalcObject::Create();
    RealArray ARRAY(101, 9), CMBOUT(10);
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(calc->COMBINX(LABEL.slot(), &NSEX, &NREG, &NSLX, &NE20, &E20, &SL1, &SL5, &NQ15,
                            MODTAB.ref(), &NLEVEL, ARRAY.ref(), CMBOUT.ref(), &NPLT, &IOPENF,
                            &IERROR));

    // The emptied table and its headings whatever the code; the table itself, to age
    // 100, and its summary only without error (else the summary cells are emptied too).
    const int H = kTableHeading.Row, C = kTableHeading.Col, A = kOpenAge;
    EmptyCells(ws, kResults);
    WriteLifeTableHeadingLine(ws, H, C);
    WriteLifeTableHeadings(ws, H, C);
    if (IERROR == 0) {
        const int n = LifeTableRowCount(A);
        WriteLifeTableRows(ws, H, C, n,
                           [&ARRAY](int k, int j) { return ARRAY(LifeTableArrayRow(k), j); });
        WriteOpenAgeMarks(ws, H, C, n);
        WriteSurvivorshipNotes(ws, H, C, n, A);
        WriteSummaryTable(ws, H, C, n, QStringLiteral("     N.A."));
    } else {
        EmptySummaryTable(ws, H, C);
    }
    SetLifeTableFormats(ws, C);

    // The message; the texts of codes 5 and 6 name the values as the component left them.
    reportCombinError(ws, IERROR, E20, SL5);

    // The component released.
    calc.Release();
}

KALV_RUN_PROCEDURE(COMBIN, RunCOMBIN);

}  // namespace kalv::app
