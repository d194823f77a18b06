// ICM run: three probabilities of dying in, the fitted single-year life table for ages 0 to 5
// and the three interpolation parameters out, beside the inputs.
#include "applications/icm_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"
#include "run/run_procedures.h"

namespace kalv::app {

void RunICM(Worksheet& ws) {
    using namespace icm;
    // The inputs. The library checks the values; the program makes no check of its own.
    com::BStr LABEL = TitleArgument(ws);
    RealArray QXMX(18), SLX(6), T(8), QS(6);
    // 0-1, 1-5 and 5-10.
    for (int i = 1; i <= 3; ++i)
        QXMX(i) = CellValue(ws, kProbabilities.Row1 - 1 + i, kProbabilities.Col1);

    // The interpolation.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(
        lib->ICM(LABEL.slot(), QXMX.ref(), SLX.ref(), &NPLT, T.ref(), QS.ref(), &IOPENF, &IERROR));

    // The results, whatever the error code; every run writes the same cells.
    const int above = kTable.Row1 - 1, age = kTable.Col1;  // the row above age 0
    const int H = above - 1;                               // the heading's last row
    DrawHeadingLine(ws, H - 1, age, H, kTable.Col2);
    ws.SS.SetText(H, age, QStringLiteral("Age Group"));
    ws.SS.SetText(H, age + 1, QStringLiteral("       l(x)"));
    ws.SS.SetText(H, age + 2, QStringLiteral("    q(x,1)"));
    ws.SS.SetText(H - 1, age + 3, QStringLiteral("Interpolation"));
    ws.SS.SetText(H, age + 3, QStringLiteral("Parameters"));
    ws.SS.SetColFormat(age + 1, QStringLiteral("#,###"));
    ws.SS.SetColFormat(age + 2, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(age + 3, QStringLiteral("0.00000"));
    for (int i = 1; i <= 6; ++i) {
        ws.SS.SetNumber(above + i, age, i - 1);
        ws.SS.SetNumber(above + i, age + 1, roundHalfEven(SLX(i), 0));
    }
    // q(x,1) of ages 0 to 4; age 5 gets none.
    for (int i = 1; i <= 5; ++i) ws.SS.SetNumber(above + i, age + 2, roundHalfEven(QS(i), 5));
    for (int i = 1; i <= 3; ++i) ws.SS.SetNumber(above + i, age + 3, roundHalfEven(T(i), 5));

    // The inputs brought into view whatever the code; two codes have a message.
    const std::vector<RunMessage> messages = IcmMessages();
    const RunErrorCase errors[] = {
        {1, {kInputs}, MessageOf(messages, 1)},
        {2, {kInputs}, MessageOf(messages, 2)},
        {kAnyOtherErrorCode, {kInputs}, QString()},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(ICM, RunICM);

}  // namespace kalv::app
