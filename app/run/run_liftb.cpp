// LIFTB run: an abridged life table from q(x,n), m(x,n) or l(x) by age, with its summary table.
#include "run/life_table_block.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_frame.h"
#include "run/run_procedures.h"

namespace kalv::app {

void RunLIFTB(Worksheet& ws) {
    // 1.
    std::int32_t NSEX = ws.ComboVariableSex;
    com::BStr LABEL = TitleArgument(ws);

    // 2 to 7. The series, its open age group, and l(x) turned into q(x,n); a failed l(x) check
    // ends the run here, before the library and with the worksheet unchanged.
    LifeTableInput input;
    if (!ReadLifeTableInput(ws, input)) return;

    // 8.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    RealArray ARRAY(101, 9);
    std::int32_t NPG = 0, NPLT = 0, IOPENF = 1, IERROR = 0;
    const std::int32_t A = input.NUMOUT;
    CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &input.NFIN, &input.NUMOUT, &input.NTYPE, &NSEX, &NPLT,
                         input.QXMX.ref(), ARRAY.ref(), &IOPENF, &IERROR));

    // 9. The table whatever the error code; the summary only for a table without error (else
    // its cells are emptied).
    LifeTableLayout layout;
    layout.H = 8;
    layout.C = 3;
    layout.A = A;
    layout.Clear = {9, 3, 36, 12};
    layout.Summary = IERROR == 0;
    layout.NotAvailable = QStringLiteral("     N.A.");
    WriteLifeTableBlock(ws, ARRAY, layout);

    // 10. The input to fix into view, then the message. The l(x) variant of code 4 goes by the
    // data type as chosen, although l(x) reached the library as q(x,n).
    if (IERROR == 1) DisplayCell(ws, 18, 0, 29, 1);
    if (IERROR == 2) DisplayCell(ws, 4, 1, 4, 2);
    if (IERROR == 3) DisplayCell(ws, 3, 1, 3, 2);
    if (IERROR == 4) DisplayCell(ws, 8, 0, 29, 1);
    if (IERROR == 5) DisplayCell(ws, 15, 0, 29, 1);
    if (IERROR == 6) DisplayCell(ws, 15, 0, 29, 1);

    if (IERROR == 1) {
        ShowOpenAgeGroupMessage(QStringLiteral("100+"));
    }
    if (IERROR == 2) ShowDataTypeMessage();
    if (IERROR == 3) {
        ShowGenderMessage();
    }
    if (IERROR == 4) {
        ShowInputRangeMessage(input.DataType);
    }
    if (IERROR == 5) {
        ShowOldAgeFitMessage();
    }
    if (IERROR == 6) {
        ShowOldAgeMonotonyMessage();
    }

    // 11.
    lib.Release();
}

KALV_RUN_PROCEDURE(LIFTB, RunLIFTB);

}  // namespace kalv::app
