// ICM run: three probabilities of dying in, the fitted single-year life table for ages 0 to 5
// and the three interpolation parameters out, beside the inputs.
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"
#include "run/run_procedures.h"

namespace kalv::app {

void RunICM(Worksheet& ws) {
    // The inputs. The library checks the values; the program makes no check of its own.
    com::BStr LABEL = TitleArgument(ws);
    RealArray QXMX(18), SLX(6), T(8), QS(6);
    QXMX(1) = CellValue(ws, 8, 1);   // 0-1
    QXMX(2) = CellValue(ws, 9, 1);   // 1-5
    QXMX(3) = CellValue(ws, 10, 1);  // 5-10

    // The interpolation.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(
        lib->ICM(LABEL.slot(), QXMX.ref(), SLX.ref(), &NPLT, T.ref(), QS.ref(), &IOPENF, &IERROR));

    // The results, whatever the error code; every run writes the same cells.
    DrawHeadingLine(ws, 4, 3, 5, 6);
    ws.SS.SetText(5, 3, QStringLiteral("Age Group"));
    ws.SS.SetText(5, 4, QStringLiteral("       l(x)"));
    ws.SS.SetText(5, 5, QStringLiteral("    q(x,1)"));
    ws.SS.SetText(4, 6, QStringLiteral("Interpolation"));
    ws.SS.SetText(5, 6, QStringLiteral("Parameters"));
    ws.SS.SetColFormat(4, QStringLiteral("#,###"));
    ws.SS.SetColFormat(5, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(6, QStringLiteral("0.00000"));
    for (int i = 1; i <= 6; ++i) {
        ws.SS.SetNumber(6 + i, 3, i - 1);
        ws.SS.SetNumber(6 + i, 4, roundHalfEven(SLX(i), 0));
    }
    // q(x,1) of ages 0 to 4; row 12 (age 5) gets none.
    for (int i = 1; i <= 5; ++i) ws.SS.SetNumber(6 + i, 5, roundHalfEven(QS(i), 5));
    for (int i = 1; i <= 3; ++i) ws.SS.SetNumber(6 + i, 6, roundHalfEven(T(i), 5));

    // The inputs brought into view whatever the code; two codes have a message.
    const CellRange inputs{5, 1, 10, 1};
    const std::vector<RunMessage> messages = IcmMessages();
    const RunErrorCase errors[] = {
        {1, {inputs}, MessageOf(messages, 1)},
        {2, {inputs}, MessageOf(messages, 2)},
        {kAnyOtherErrorCode, {inputs}, QString()},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(ICM, RunICM);

}  // namespace kalv::app
