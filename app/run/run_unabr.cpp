// UNABR run: observed q(x,n) of eighteen age groups in; the fitted values with their
// differences and ratios, the eight parameters A to H and the single-year life table out.
#include <array>

#include "applications/unabr_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"
#include "run/run_procedures.h"
#include "run/unabr_observed.h"

namespace kalv::app {

void RunUNABR(Worksheet& ws) {
    // The observed q(x,n) of the eighteen age groups.
    com::BStr LABEL = TitleArgument(ws);
    RealArray QXMX(18), Q(125), SLX(125), FYQ(18), CMPD(100), CMPR(100), AM(125), E0(125), PARMS(8);
    const CellRange observed = unabr::kObserved;
    for (int i = 1; i <= 18; ++i) QXMX(i) = CellValue(ws, observed.Row1 + i - 1, observed.Col1);

    // The last observed group; the program makes no other check.
    const int lastObserved = LastObservedGroup(QXMX);

    // The fit.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(lib->UNABR(LABEL.slot(), QXMX.ref(), Q.ref(), SLX.ref(), &NPLT, FYQ.ref(), CMPD.ref(),
                         CMPR.ref(), AM.ref(), E0.ref(), PARMS.ref(), &IOPENF, &IERROR));

    // Headings of the fitted values, whatever the error code.
    DrawBox(ws, 3, 0, 4, 4);
    ParkCursor(ws);
    ws.SS.SetText(3, 2, QStringLiteral("     Fitted"));
    ws.SS.SetText(4, 2, QStringLiteral("     q(x,n)"));
    ws.SS.SetText(3, 3, QString());
    ws.SS.SetText(4, 3, QStringLiteral(" Difference  "));
    ws.SS.SetText(3, 4, QString());
    ws.SS.SetText(4, 4, QStringLiteral("     Ratio"));

    // Headings of the unabridged table.
    DrawBox(ws, 3, 6, 4, 10, 1);
    ws.SS.SetText(3, 7, QStringLiteral("                Unabridged life table"));
    ws.SS.Select(4, 6, 4, 10);
    ws.SS.SetText(4, 6, QStringLiteral("       Age"));
    ws.SS.SetText(4, 7, QStringLiteral("      m(x,n)"));
    ws.SS.SetText(4, 8, QStringLiteral("      q(x,n)"));
    ws.SS.SetText(4, 9, QStringLiteral("       l(x)"));
    ws.SS.SetText(4, 10, QStringLiteral("        e(x)"));

    // The formats of the result columns.
    ws.SS.SetColFormat(2, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(3, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(4, QStringLiteral("0.00"));
    ws.SS.SetColFormat(7, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(8, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(9, QStringLiteral("######"));
    ws.SS.SetColFormat(10, QStringLiteral("0.00"));

    // Fitted values, differences and ratios; rows past the last observed group are emptied
    // again.
    for (int i = 1; i <= 18; ++i) {
        const int row = observed.Row1 + i - 1, col = observed.Col1;
        ws.SS.SetNumber(row, col + 1, roundHalfEven(FYQ(i), 5));
        ws.SS.SetNumber(row, col + 2, roundHalfEven(CMPD(i), 5));
        ws.SS.SetNumber(row, col + 3, roundHalfEven(CMPR(i), 5));
        if (i > lastObserved) ws.SS.SetText(row, col + 1, row, col + 3, QString());
    }

    // Parameters.
    const int P = unabr::kParametersRow;
    DrawBox(ws, P, 0, P, 1);
    ws.SS.SetText(P, 0, QStringLiteral("            Parameters"));
    static const std::array<const char*, 8> names = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 1; i <= 8; ++i) {
        ws.SS.SetText(P + i, 0,
                      QStringLiteral("        ") + QLatin1String(names[i - 1]) + QLatin1Char('='));
    }
    for (int i = 1; i <= 8; ++i) ws.SS.SetNumber(P + i, 1, PARMS(i));

    // The unabridged table, ages 0 to 100+.
    const int row0 = unabr::kFirstTableRow - 1, ageCol = unabr::kTableAgeColumn;
    for (int i = 1; i <= 101; ++i) {
        ws.SS.SetNumber(row0 + i, ageCol, i - 1);
        ws.SS.SetNumber(row0 + i, ageCol + 1, roundHalfEven(AM(i), 5));
        ws.SS.SetNumber(row0 + i, ageCol + 2, roundHalfEven(Q(i), 5));
        ws.SS.SetNumber(row0 + i, ageCol + 3, roundHalfEven(SLX(i), 0));
        ws.SS.SetNumber(row0 + i, ageCol + 4, roundHalfEven(E0(i), 2));
    }
    ws.SS.SetText(row0 + 101, ageCol, QStringLiteral("        100+"));

    // The input to fix into view, then the message.
    const std::vector<RunMessage> messages = UnabrMessages();
    const RunErrorCase errors[] = {
        {1, {unabr::kObservedFrom50View}, MessageOf(messages, 1)},
        {2, {unabr::kObservedView}, MessageOf(messages, 2)},
        {3, {unabr::kObservedView}, MessageOf(messages, 3)},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(UNABR, RunUNABR);

}  // namespace kalv::app
