// CORMOR run: one value of one life-table column at one age, matched in each of the nine New
// model families; eight probabilities of dying of the nine matched tables side by side.
#include <array>

#include "applications/cormor_layout.h"
#include "common/numbers.h"
#include "run/cormor_timser_match.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "run/model_table_file.h"
#include "run/run_command.h"
#include "run/run_frame.h"

namespace kalv::app {

namespace {}  // namespace

void RunCORMOR(Worksheet& ws);

void RunCORMOR(Worksheet& ws) {
    constexpr int kFirstRow = cormor::kFirstIndicatorRow;
    // The inputs; the component checks them.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t NSEX = ws.ComboVariableSex;
    std::int32_t NPARM = ws.ComboVariableDataType;
    double CMP = CellValue(ws, cormor::kMatchedValue);
    std::int32_t NAGE = CLng(CellValue(ws, cormor::kAge));
    // Read whatever the cell's colour: it is an input only for m(x,n) and q(x,n).
    std::int32_t NAGE2 = CLng(CellValue(ws, cormor::kInterval));

    // The model table. A failed load ends the run before anything is written.
    double CMP2 = 0, RNGE = 0;
    mltqma::Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    mltqma::LoadModtab(MODTAB, NLEVEL);

    // One component for all nine families.
    NLEVEL = mltqma::kModelTableLevels;
    ModelCalcObject calc = ModelCalcObject::Create();

    // The borders of the headings.
    DrawBorders(ws, 2, 5, 5, 14, 1, 1, 1, 1);
    DrawBorders(ws, 3, 5, 3, 14, 1, 1, 1, 0);
    DrawBorders(ws, 3, 6, 5, 10, 1, 1, 1, 1);
    DrawBorders(ws, 5, 6, 5, 10, 1, 1, 1, 1);
    DrawBorders(ws, 5, 11, 5, 14, 0, 1, 1, 1);

    // The headings.
    ws.SS.SetText(2, 8,
                  QStringLiteral("                 Probability  of  Dying  From Age X to X+N   "
                                 "( i.e. nQx)"));
    ws.SS.SetText(3, 7, QStringLiteral("             Orvanta Models"));
    ws.SS.SetText(4, 7, QStringLiteral("       (Palloni-Heligman Equations)"));
    ws.SS.SetText(4, 5, QStringLiteral("   Variable"));
    ws.SS.SetText(5, 6, QStringLiteral("   Latin Am."));
    ws.SS.SetText(5, 7, QStringLiteral("   Chilean"));
    ws.SS.SetText(5, 8, QStringLiteral("  So. Asian"));
    ws.SS.SetText(5, 9, QStringLiteral("    Far East"));
    ws.SS.SetText(5, 10, QStringLiteral("   General"));
    ws.SS.SetText(3, 12, QStringLiteral("     Coale-Demeny Model"));
    ws.SS.SetText(4, 12, QStringLiteral("      (Trussell Equations)"));
    ws.SS.SetText(5, 11, QStringLiteral("      West"));
    ws.SS.SetText(5, 12, QStringLiteral("     North"));
    ws.SS.SetText(5, 13, QStringLiteral("      East"));
    ws.SS.SetText(5, 14, QStringLiteral("     South"));
    for (int i = 0; i < kMortalityIndicators; ++i) {
        ws.SS.SetText(kFirstRow + i, cormor::kIndicatorNameColumn,
                      MortalityIndicatorHeading(i, 10));
    }

    // One table per family, all calls on one object. The error code is looked at only after
    // the ninth call. A family whose call computed no table gets an empty column: what the store
    // still holds then is another family's table, or none.
    MatchStores stores(ws, true);
    com::SafeArrayOf<double> ARRAY = com::SafeArrayOf<double>::withExtents({101, 9});
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    for (std::int32_t NREG = 1; NREG <= 9; ++NREG) {
        stores.Called = true;
        CheckCall(calc->MATCHX(LABEL.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                               &NAGE2, MODTAB.ref(), &NLEVEL, ARRAY.ref(), &NPLT, stores.QRES.ref(),
                               stores.CMPVAL.ref(), stores.IQFLAG.ref(), &IOPENF, &IERROR));
        const int col = cormor::kFirstFamilyColumn + NREG - 1;
        if (stores.IQFLAG(1) == 0) {
            ws.SS.SetText(kFirstRow, col, kFirstRow + kMortalityIndicators - 1, col, QString());
            continue;
        }
        for (int i = 0; i < kMortalityIndicators; ++i) {
            ws.SS.SetNumber(kFirstRow + i, col, MortalityIndicator(stores, i));
        }
    }

    // The cursor parked, and the formats of the family columns.
    ParkCursor(ws);
    for (int col = cormor::kFirstFamilyColumn; col <= cormor::kLastFamilyColumn; ++col)
        ws.SS.SetColFormat(col, QStringLiteral("0.00000"));

    // The message of the ninth call's code; the code-7 limit is that of the New families.
    ReportMatchError(ws, IERROR, CMP, false, true);

    // The component released.
    calc.Release();

    // The notice in place of a report.
    WriteNewApplicationNotice();
}

KALV_RUN_PROCEDURE(CORMOR, RunCORMOR);

}  // namespace kalv::app
