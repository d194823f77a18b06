// Batch ICM: one row of the inputs, l(0) to l(5), q(0,1) to q(4,1) and the three parameters.
#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

// The column headings of ICM rows.
constexpr std::string_view kIcmHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_q(0,1)\",\"Input_q(1,4)\","
    "\"Input_q(5,5)\",\"l(0)\",\"l(1)\",\"l(2)\",\"l(3)\",\"l(4)\",\"l(5)\",\"q(0,1)\","
    "\"q(1,1)\",\"q(2,1)\",\" q(3,1)\",\" q(4,1)\",\"Parameter_A\",\"Parameter_B\","
    "\"Parameter_C\"";

void BatchICM(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kIcmHeader, count);
    // The label and the values of the line.
    const QString label = ReadBatchText();
    const std::int32_t n = ReadBatchNumbers();
    RealArray QXMX(18), SLX(6), T(8), QS(6);
    for (int i = 1; i <= n; ++i) QXMX(i) = globals().KeyNumbers[std::size_t(i)];

    // The fit.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(label);
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(
        lib->ICM(LABEL.slot(), QXMX.ref(), SLX.ref(), &NPLT, T.ref(), QS.ref(), &IOPENF, &IERROR));

    BatchOutput& out = batchOutput();

    // The row, written whatever the code.
    CsvLine row = DataRow("ICM", path, label);
    for (int i = 1; i <= 3; ++i) row.str(QXMX(i));
    for (int i = 1; i <= 6; ++i) row.number(SLX(i), 0);
    for (int i = 1; i <= 5; ++i) row.number(QS(i), 5);
    for (int i = 1; i <= 3; ++i) row.number(T(i), 5);
    out.print(row);

    // The error or warning under the row.
    const QString message = MessageOf(IcmMessages(), IERROR);
    if (!message.isEmpty()) out.print(message);

    // The library, released once the row is out.
    lib.Release();
}

}  // namespace kalv::app
