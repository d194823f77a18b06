// LIFTB run: an abridged life table from q(x,n), m(x,n) or l(x) by age, with its summary table.
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "run/life_table_messages.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_procedures.h"

namespace kalv::app {

void RunLIFTB(Worksheet& ws) {
    // The sex and the label.
    std::int32_t NSEX = ws.ComboVariableSex;
    com::BStr LABEL = TitleArgument(ws);

    // The series, its open age group, and l(x) turned into q(x,n); a failed l(x) check
    // ends the run here, before the library and with the worksheet unchanged.
    LifeTableInput input;
    if (!ReadLifeTableInput(ws, input)) return;

    // The life table.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    RealArray ARRAY(101, 9);
    std::int32_t NPG = 0, NPLT = 0, IOPENF = 1, IERROR = 0;
    const std::int32_t A = input.NUMOUT;
    CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &input.NFIN, &input.NUMOUT, &input.NTYPE, &NSEX, &NPLT,
                         input.QXMX.ref(), ARRAY.ref(), &IOPENF, &IERROR));

    // The table whatever the error code; the summary only for a table without error (else
    // its cells are emptied).
    LifeTableLayout layout;
    layout.H = liftb::kTableHeading.Row;
    layout.C = liftb::kTableHeading.Col;
    layout.A = A;
    layout.Clear = liftb::kResults;
    layout.Summary = IERROR == 0;
    layout.NotAvailable = QStringLiteral("     N.A.");
    WriteLifeTableBlock(ws, ARRAY, layout);

    // The input to fix into view, then the message. The l(x) variant of code 4 goes by the
    // data type as chosen, although l(x) reached the library as q(x,n).
    const std::vector<RunMessage> messages = LiftbMessages(input.DataType);
    const RunErrorCase errors[] = {
        {1, {liftb::kAgesFrom40}, MessageOf(messages, 1)},
        {2, {liftb::kDataTypeRow}, MessageOf(messages, 2)},
        {3, {liftb::kSexRow}, MessageOf(messages, 3)},
        {4, {life_table_input::kBlock}, MessageOf(messages, 4)},
        {5, {liftb::kAgesFrom25}, MessageOf(messages, 5)},
        {6, {liftb::kAgesFrom25}, MessageOf(messages, 6)},
    };
    ReportRunError(ws, errors, IERROR);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(LIFTB, RunLIFTB);

}  // namespace kalv::app
