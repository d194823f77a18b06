// TIMSER run: a model life table for each value of a time series of one life-table column at
// one age; each point's row shows one chosen column of its table by age and eight probabilities
// of dying.
#include <array>
#include <optional>

#include "applications/timser_layout.h"
#include "common/numbers.h"
#include "run/cormor_timser_match.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "run/model_table_file.h"
#include "run/run_command.h"
#include "run/run_frame.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

constexpr int kFirstValueCol = timser::kFirstValueColumn;
constexpr int kFirstSummaryCol = timser::kFirstSummaryColumn;
constexpr int kLastSummaryCol = kFirstSummaryCol + kMortalityIndicators - 1;
const QString kTimserNotAvailable = QStringLiteral("          N.A.");

// The display format of the output column P.
QString valueFormat(int P) {
    switch (P) {
        case 1:
        case 2:
        case 6:
            return QStringLiteral("0.00000");
        case 8:
        case 9:
            return QStringLiteral("0.000");
        default:
            return QStringLiteral("0.");
    }
}

// The texts of every point with a value, whether or not its table was computed.
void writePointTexts(Worksheet& ws, int P) {
    ws.SS.SetText(1, 6,
                  QStringLiteral("Output displayed below:  ") +
                      globals().LifeTableColumnNames[static_cast<std::size_t>(P)]);
    if (P == 6) {
        ws.SS.SetText(3, 9,
                      QStringLiteral("        First entry for births to age group 0-4 is "
                                     "L(0,5)/500000.  Second entry S(0,5)=L(5,5)/L(0,5).  Last "
                                     "entry S(x+,5)=T(x+5)/T(x)."));
    }
    ws.SS.SetText(3, 35, QStringLiteral("          Summary table"));
    for (int i = 0; i < kMortalityIndicators; ++i) {
        ws.SS.SetText(4, kFirstSummaryCol + i, MortalityIndicatorHeading(i, 14));
    }
}

// The row of a point whose table was computed: column P of table 1 by age, then the summary.
// A summary value that needs an age row beyond the table's K rows reads "N.A.".
void writePointRow(Worksheet& ws, int row, const MatchStores& stores, int K, int P) {
    const int R = P == 6 ? K - 1 : K;
    for (int r = 1; r <= R; ++r) ws.SS.SetNumber(row, r + kFirstValueCol - 1, stores.table1(r, P));
    for (int i = 0; i < kMortalityIndicators; ++i) {
        const int col = kFirstSummaryCol + i;
        if (K < MortalityIndicatorRowsNeeded(i)) {
            ws.SS.SetText(row, col, kTimserNotAvailable);
        } else {
            ws.SS.SetNumber(row, col, MortalityIndicator(stores, i));
        }
    }
}

}  // namespace

void RunTIMSER(Worksheet& ws);

void RunTIMSER(Worksheet& ws) {
    // The label, sex, family and the life-table column to show.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t NSEX = ws.ComboVariableSex;
    const int F = ws.ComboVariableRegion;
    const int P = ws.ComboVariableOutputColumn;

    // The program's own check: nothing changes without a column to show.
    if (P < 1 || P > 9) {
        ShowRunMessage(QStringLiteral(
            "Error:  Please select a valid output column to display for the model life table."));
        return;
    }
    const bool libraryFamily = F >= 0 && F <= 9;
    const bool newFamily = F >= 10 && F <= 18;

    // The model table of a New family. A failed load ends the run before any cell changes.
    mltqma::Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    if (newFamily) mltqma::LoadModtab(MODTAB, NLEVEL);

    // The indicator, and the pattern of a user-defined family.
    std::int32_t NPARM = ws.ComboVariableDataType;
    com::BStr LBLAVE = StringArgument(QString());
    RealArray AVE(18);
    if (F == 0) {
        LBLAVE = StringArgument(ws.SS.Text(timser::kUserModelTitle) + QString(80, u' '));
        const CellRange model = timser::kUserModelValues;
        for (int i = 1; i <= 18; ++i) AVE(i) = CellValue(ws, model.Row1 + i - 1, model.Col1);
    }
    std::int32_t NREG = newFamily ? F - 9 : F;

    // The ages of the indicator; each call matches one table.
    std::int32_t NAGE = CLng(CellValue(ws, timser::kAge));
    std::int32_t NAGE2 = CLng(CellValue(ws, timser::kInterval));
    double CMP2 = 0, RNGE = 0;

    // The results of the previous run cleared.
    const int N = ws.TimserDataPoints;
    const int firstRow = timser::kFirstSeriesRow;
    if (N >= 1)
        ws.SS.SetText(firstRow, kFirstValueCol, firstRow + N - 1, kLastSummaryCol, QString());
    ws.SS.SetText(3, kFirstSummaryCol, 4, kLastSummaryCol, QString());
    ws.SS.SetText(1, 6, QString());
    ws.SS.SetText(3, 9, QString());

    // One call per point with a value, each on an object of its own.
    MatchStores stores(ws, newFamily);
    com::SafeArrayOf<double> ARRAY = com::SafeArrayOf<double>::withExtents({101, 9});
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    double CMP = 0;
    std::optional<Kalvlib4Object> lib;
    std::optional<ModelCalcObject> calc;
    int K = 0;
    const int points = ws.TimserDataPoints;
    for (int j = 1; j <= points; ++j) {
        const int row = firstRow + j - 1;
        // An empty, zero or non-numeric value is no point.
        const double value = CellValue(ws, row, timser::kValueColumn);
        if (value == 0) continue;
        CMP = value;

        // The table that matches the point's value.
        if (libraryFamily) {
            lib.reset();
            lib = Kalvlib4Object::Create();
            stores.Called = true;
            CheckCall((*lib)->MATCH(LABEL.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                                    AVE.ref(), ARRAY.ref(), &NPLT, stores.QRES.ref(),
                                    stores.CMPVAL.ref(), stores.IQFLAG.ref(), LBLAVE.slot(),
                                    &IOPENF, &IERROR));
        } else if (newFamily) {
            NLEVEL = mltqma::kModelTableLevels;
            calc.reset();
            calc = ModelCalcObject::Create();
            stores.Called = true;
            CheckCall((*calc)->MATCHX(LABEL.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                                      &NAGE2, MODTAB.ref(), &NLEVEL, ARRAY.ref(), &NPLT,
                                      stores.QRES.ref(), stores.CMPVAL.ref(), stores.IQFLAG.ref(),
                                      &IOPENF, &IERROR));
        }

        // The point texts, whether or not this point's table was computed.
        K = stores.IQFLAG(1);
        writePointTexts(ws, P);

        // The point's row; a point whose call failed keeps an empty row.
        if (IERROR == 0 && K > 0 && (libraryFamily || newFamily))
            writePointRow(ws, row, stores, K, P);
    }

    // The cursor parked, and the formats of the value and summary columns.
    ParkCursor(ws);
    for (int col = kFirstValueCol; col <= K + kFirstValueCol - 1; ++col) {
        ws.SS.SetColFormat(col, valueFormat(P));
    }
    for (int col = kFirstSummaryCol; col <= kLastSummaryCol; ++col) {
        ws.SS.SetColFormat(col, QStringLiteral("0.00000"));
    }

    // The message of the last call's code only.
    ReportMatchError(ws, IERROR, CMP, F == 0, newFamily);

    // The objects released.
    lib.reset();
    calc.reset();

    // The notice in place of a report.
    WriteNewApplicationNotice();
}

KALV_RUN_PROCEDURE(TIMSER, RunTIMSER);

}  // namespace kalv::app
